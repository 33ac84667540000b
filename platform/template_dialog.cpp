/*
 * Turns template data into live Qt widgets and gives access to them by id. The constructor creates
 * and places the controls in template order, then fills the lists, groups the radio buttons and
 * chains the tab order; these later steps rely on the widgets recorded by the first. Afterwards
 * item() is the lookup behind the text and bitmap calls, which choose their action by the widget's
 * actual class.
 */
#include "platform/template_dialog.h"

#include "platform/picture_surface.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

namespace varnock::platform {

// The template is kept by reference and read again by translated(), groupRadios() and orderTabs(),
// so it must outlive the dialog. CustomizeWindowHint drops the default title bar buttons, leaving
// the ones listed: there is no maximise button, which suits the fixed size.
TemplateDialog::TemplateDialog(const DialogTemplate& dialogTemplate, const BitmapLoader& loadBitmap,
                               QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint)
    , m_template(dialogTemplate)
    , m_font(templateDialogFont(dialogTemplate, logicalDpiX(), logicalDpiY()))
{
    // Geometry is in logical pixels: a screen scaled by 2 shows the same
    // layout with twice the device pixels.
    setFont(m_font.font);
    setWindowTitle(translated(dialogTemplate.caption));
    setFixedSize(m_font.units.toPixels(QSize(dialogTemplate.width, dialogTemplate.height)));
    setSizeGripEnabled(false);

    for (const ControlTemplate& control : dialogTemplate.controls) {
        QWidget* widget = createControl(control);
        widget->setObjectName(QString::fromLatin1(control.symbol));
        QRect geometry = m_font.units.toPixels(QRect(control.x, control.y, control.width, control.height));
        // The size hint depends on the font the widget inherits, so the dialog's font has to be
        // set before this loop.
        if (control.kind == ControlKind::DropDownList)
            geometry.setHeight(widget->sizeHint().height());  // the template's height includes the open list
        widget->setGeometry(geometry);
        widget->setEnabled(!(control.style & StyleDisabled));
        if (control.accessibleName)
            widget->setAccessibleName(translated(control.accessibleName));
        if (control.kind == ControlKind::Bitmap) {
            // createControl() makes a QLabel for this kind, which is what allows the static_cast.
            auto* label = static_cast<QLabel*>(widget);
            const QImage bitmap = loadBitmap ? loadBitmap(control.bitmapId) : QImage();
            label->setPixmap(QPixmap::fromImage(bitmap));
            // Replaces the size set from the template's rectangle but keeps its position. Without
            // a loader the image is null and the label shrinks to nothing.
            label->resize(bitmap.size());
        }
        // Controls with id -1 cannot be found through item(). Should an id occur twice, the later
        // widget takes its place in the table.
        if (control.id != -1)
            m_items.insert(control.id, widget);
        // Unnamed controls are added too, so that index i here matches index i in the template's
        // controls; groupRadios() and orderTabs() depend on that.
        m_inTemplateOrder.append(widget);
    }
    for (const ListInitData& list : dialogTemplate.initData) {
        // An id that is unknown or belongs to another kind of control gives nullptr, and its
        // entries are skipped.
        if (auto* combo = itemAs<QComboBox>(list.id)) {
            for (const char* entry : list.entries)
                combo->addItem(QString::fromUtf8(entry));  // placeholders, never seen
        }
    }
    groupRadios();
    orderTabs();
}

QWidget* TemplateDialog::createControl(const ControlTemplate& control)
{
    const QString text = translated(control.text);
    switch (control.kind) {
    case ControlKind::PushButton: {
        auto* button = new QPushButton(text, this);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit
        // would then click one.
        button->setAutoDefault(false);
        button->setDefault(false);
        return button;
    }
    case ControlKind::StaticText: {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignTop
                            | ((control.style & StyleAlignCentre) ? Qt::AlignHCenter : Qt::AlignLeft));
        return label;
    }
    case ControlKind::GroupBox: {
        // Only a frame: it sits under the controls it surrounds and takes no clicks.
        auto* box = new QGroupBox(text, this);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->lower();
        return box;
    }
    case ControlKind::Edit:
        return new QLineEdit(text, this);
    case ControlKind::DropDownList: {
        auto* combo = new QComboBox(this);
        combo->setEditable(false);
        combo->setInsertPolicy(QComboBox::InsertAtBottom);
        return combo;
    }
    case ControlKind::RadioButton: {
        auto* radio = new QRadioButton(text, this);
        // Qt makes auto-exclusive radio buttons with the same parent one single group. All of them
        // are children of the dialog here, so exclusion is left to the button groups made in
        // groupRadios().
        radio->setAutoExclusive(false);
        return radio;
    }
    case ControlKind::BlackFrame:
        return new PictureSurface(this);
    case ControlKind::Bitmap:
        return new QLabel(this);
    case ControlKind::SerialControl: {
        auto* site = new QWidget(this);
        site->setAttribute(Qt::WA_TransparentForMouseEvents);
        return site;
    }
    }
    // Reached only by a kind outside the enumeration; the constructor uses the result without a
    // null check.
    return new QWidget(this);
}

QString TemplateDialog::translated(const char* text) const
{
    if (!text || !*text)
        return QString();
    return QCoreApplication::translate(m_template.textContext, text);
}

void TemplateDialog::groupRadios()
{
    // A group runs from a control marked as its start to the next such control.
    QList<QRadioButton*> current;
    int currentFirst = 0;
    auto close = [&] {
        // A group without radio buttons leaves neither a QButtonGroup nor a table entry.
        if (current.isEmpty())
            return;
        auto* group = new QButtonGroup(this);
        group->setExclusive(true);
        for (QRadioButton* radio : current)
            group->addButton(radio);
        m_radioGroups.insert(currentFirst, current);
        current.clear();
    };
    for (std::size_t i = 0; i < m_template.controls.size(); ++i) {
        const ControlTemplate& control = m_template.controls[i];
        if (control.style & StyleGroup) {
            close();
            currentFirst = control.id;
        }
        if (auto* radio = qobject_cast<QRadioButton*>(m_inTemplateOrder[static_cast<qsizetype>(i)])) {
            // The key is the id of the first radio button, even when another control carries the
            // group mark. With a marked box 20 followed by radios 21 and 22, radioGroup(21)
            // returns both and radioGroup(20) an empty list. Other controls between the radios do
            // not split the group.
            if (current.isEmpty())
                currentFirst = control.id;
            current.append(radio);
        }
    }
    // The last group has no following mark to close it.
    close();
}

void TemplateDialog::orderTabs()
{
    QWidget* previous = nullptr;
    for (std::size_t i = 0; i < m_template.controls.size(); ++i) {
        const ControlTemplate& control = m_template.controls[i];
        QWidget* widget = m_inTemplateOrder[static_cast<qsizetype>(i)];
        switch (control.kind) {
        case ControlKind::PushButton:
        case ControlKind::Edit:
        case ControlKind::DropDownList:
        case ControlKind::RadioButton:
            // Without the tab stop style a control still takes focus by click, but Tab passes over
            // it. It stays in the chain all the same, so Tab pressed there goes on from its place
            // in the template.
            widget->setFocusPolicy((control.style & StyleTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
            break;
        default:
            widget->setFocusPolicy(Qt::NoFocus);
            // Leaves previous alone, so the chain joins the controls on either side: edit, label,
            // button links the edit to the button.
            continue;
        }
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }
}

QWidget* TemplateDialog::item(int id) const
{
    // An unknown id gives nullptr, which qobject_cast passes on; itemText() then returns an empty
    // text and setItemText() does nothing.
    return m_items.value(id, nullptr);
}

QString TemplateDialog::itemText(int id) const
{
    QWidget* widget = item(id);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    // Covers push buttons and radio buttons alike.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    if (auto* box = qobject_cast<QGroupBox*>(widget))
        return box->title();
    return QString();
}

// Lists have no branch here, so a call for one changes nothing, although itemText() reads their
// current entry.
void TemplateDialog::setItemText(int id, const QString& text)
{
    QWidget* widget = item(id);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (auto* box = qobject_cast<QGroupBox*>(widget))
        box->setTitle(text);
}

QList<QRadioButton*> TemplateDialog::radioGroup(int firstId) const
{
    return m_radioGroups.value(firstId);
}

void TemplateDialog::setBitmap(int id, const QImage& bitmap)
{
    if (auto* label = itemAs<QLabel>(id)) {
        // A label shows either text or a pixmap, so this also clears a text set before. The resize
        // follows the new image, as in the constructor, since no layout does it.
        label->setPixmap(QPixmap::fromImage(bitmap));
        label->resize(bitmap.size());
    }
}

}  // namespace varnock::platform
