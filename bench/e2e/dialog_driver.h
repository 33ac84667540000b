#pragma once
// Works the main dialog the way a user would: clicks, typing, list choices
// with the keyboard. Each step returns false, with a reason, when the control
// is missing or refuses.
#include <QString>

#include <functional>

class CVarnockDlg;

class DialogDriver {
public:
    explicit DialogDriver(CVarnockDlg& dialog) : m_dialog(dialog) {}

    bool click(const char* objectName);
    bool type(const char* objectName, const QString& text);
    bool choose(const char* objectName, const QString& entry);

    // Types M and N, picks the protocol (and flag) and confirms.
    bool confirm(int cols, int rows, bool custom = false, int flag = 255);
    // Chooses a port and a rate and presses the port button (open or close).
    bool openPort(const QString& port, const QString& baud);
    bool closePort();

    QString error() const { return m_error; }

private:
    template <typename T>
    T* find(const char* objectName);

    CVarnockDlg& m_dialog;
    QString m_error;
};

// Runs the event loop for ms milliseconds.
void runEventsFor(int ms);
// Runs the event loop until done() or the time is up; returns done().
bool runEventsUntil(const std::function<bool()>& done, int timeoutMs);
