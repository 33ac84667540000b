#pragma once
// Every modal question the program asks goes through one prompter, so tests
// can answer at once while the real one shows boxes whose nested event loop
// keeps delivering timer ticks and serial events.
#include <QString>
#include <QStringList>

class QWidget;

namespace varnock::platform {

struct OpenFileRequest {
    QString title;
    QStringList filters;  // "Shown name (*.pat)"
    QString initialName;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // A box with an OK button only; returns when the user has closed it.
    virtual void showMessage(QWidget* parent, const QString& text, const QString& caption) = 0;
    // An existing file's full path, or an empty text when cancelled.
    virtual QString chooseOpenFile(QWidget* parent, const OpenFileRequest& request) = 0;
};

class QtPrompter : public Prompter {
public:
    void showMessage(QWidget* parent, const QString& text, const QString& caption) override;
    QString chooseOpenFile(QWidget* parent, const OpenFileRequest& request) override;
};

Prompter& prompter();
// Installs another prompter; nullptr goes back to the Qt one. Not owned.
void setPrompter(Prompter* replacement);

}  // namespace varnock::platform
