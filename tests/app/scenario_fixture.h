#pragma once
// The main dialog with a device on COM1 and a clock the test drives: the
// dialog's own 500 ms timer is held back, so status line, hint and automatic
// clear change only on the ticks a test asks for.
#include "tests/app/dialog_harness.h"
#include "tests/driver/pty.h"

#include <QObject>

#include <memory>

// Swallows the timer events of every main dialog while it lives.
class TimerHold : public QObject {
public:
    TimerHold();
    ~TimerHold() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class ScenarioTest : public DialogTest {
protected:
    ScenarioTest();

    // Opens the dialog and keeps the picture as the first erase left it.
    CVarnockDlg& start();
    // Opens COM1 at 115200.
    void openDevicePort();
    // The device sends bytes; returns once the dialog has taken them all.
    void receive(const QByteArray& bytes);

    varnock::driver::PseudoTerminal device;
    // The picture surface before anything was drawn on it.
    QImage erased;

private:
    TimerHold m_hold;
};
