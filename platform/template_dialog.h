#pragma once
// A fixed-size window built from a dialog template: each control becomes a Qt
// widget placed by dialog units, named by its symbol, reachable by its id.
#include "platform/dialog_font.h"
#include "platform/dialog_template.h"
#include "platform/dialog_units.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QList>

#include <functional>

class QRadioButton;

namespace varnock::platform {

class TemplateDialog : public QDialog {
    Q_OBJECT
public:
    using BitmapLoader = std::function<QImage(int bitmapId)>;

    TemplateDialog(const DialogTemplate& dialogTemplate, const BitmapLoader& loadBitmap,
                   QWidget* parent = nullptr);

    const DialogTemplate& dialogTemplate() const { return m_template; }
    const DialogUnits& units() const { return m_font.units; }

    QWidget* item(int id) const;
    template <typename T>
    T* itemAs(int id) const { return qobject_cast<T*>(item(id)); }

    QString itemText(int id) const;
    void setItemText(int id, const QString& text);

    // The radio buttons of the group that starts at firstId, in template order.
    QList<QRadioButton*> radioGroup(int firstId) const;

    void setBitmap(int id, const QImage& bitmap);

private:
    // A text of the template in the application's language.
    QString translated(const char* text) const;
    QWidget* createControl(const ControlTemplate& control);
    void groupRadios();
    void orderTabs();

    const DialogTemplate& m_template;
    DialogFont m_font;
    QHash<int, QWidget*> m_items;
    QList<QWidget*> m_inTemplateOrder;
    QHash<int, QList<QRadioButton*>> m_radioGroups;
};

}  // namespace varnock::platform
