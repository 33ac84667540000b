#pragma once
// Drives the real main dialog on the offscreen platform the way a user would:
// clicks, typing, list choices and paints, with a prompter that answers at
// once. The steps are the driver's; here a step that fails fails the test.
#include "app/VarnockDlg.h"
#include "tests/driver/dialog_driver.h"
#include "tests/driver/event_loop.h"
#include "serial/port_map.h"
#include "tests/support/qt_print.h"
#include "tests/driver/recording_prompter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

class DialogTest : public ::testing::Test {
protected:
    DialogTest();
    ~DialogTest() override;

    // Builds and shows the dialog (its initialisation runs on the first show).
    CVarnockDlg& open();
    CVarnockDlg& dlg() { return *m_dlg; }

    template <typename T = QWidget>
    T* widget(const char* objectName) const
    {
        T* found = m_dlg->findChild<T*>(QString::fromLatin1(objectName));
        EXPECT_NE(found, nullptr) << objectName;
        return found;
    }
    QString text(const char* objectName) const;

    void click(const char* objectName);
    void type(const char* objectName, const QString& text);
    // Chooses an entry of a drop-down list with the keyboard, as a user would.
    void choose(const char* objectName, const QString& entry);
    // Lets pending events run, so scheduled paints are served.
    void settle();
    // A paint of the whole dialog, as the window system would ask for one.
    void paint();
    void tick(int count = 1);

    // Chooses a port and a rate and clicks the port button.
    void openPort(const QString& port = QStringLiteral("COM1"), const QString& baud = QStringLiteral("115200"));
    // Types M and N, picks the protocol (and flag) and confirms.
    void confirm(int cols, int rows, bool custom = false, int flag = 255);
    // The picture surface's pixels.
    QImage surface() const;

    varnock::driver::RecordingPrompter prompter;
    // The dialogs open() builds offer the colour image type, as with --rggb.
    bool rggbOffered = false;

private:
    std::unique_ptr<CVarnockDlg> m_dlg;
    std::unique_ptr<varnock::driver::DialogDriver> m_driver;
};

// The dialog's receive buffer as bytes.
QByteArray received(const CVarnockDlg& d);
