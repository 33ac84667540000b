#pragma once
// Works the main dialog the way a user would: clicks, typing, list choices
// with the keyboard. Each step returns false, with a reason, when the control
// is missing or refuses.
#include <QString>

class CVarnockDlg;

namespace varnock::driver {

class DialogDriver {
public:
    explicit DialogDriver(CVarnockDlg& dialog) : m_dialog(dialog) {}

    bool click(const char* objectName);
    bool type(const char* objectName, const QString& text);
    bool choose(const char* objectName, const QString& entry);

    // Types M and N and picks the protocol (and flag).
    bool enterSettings(int cols, int rows, bool custom = false, int flag = 255);
    // enterSettings(), then confirm; false unless the dialog took them.
    bool confirm(int cols, int rows, bool custom = false, int flag = 255);
    // Chooses a port and a rate from the lists.
    bool choosePort(const QString& port, const QString& baud);
    // choosePort(), then the port button; false unless the port opened.
    bool openPort(const QString& port, const QString& baud);
    bool closePort();

    // Why the last step that failed did.
    QString error() const { return m_error; }

private:
    template <typename T>
    T* find(const char* objectName);

    CVarnockDlg& m_dialog;
    QString m_error;
};

}  // namespace varnock::driver
