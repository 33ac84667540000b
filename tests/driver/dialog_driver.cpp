/*
 * Drives the dialog through its widgets, looked up by object name, with simulated mouse and key
 * input. The small steps click, type and choose are chained into whole tasks such as confirm() and
 * openPort(), which stop at the first step that fails. These tasks then read the dialog's own
 * flags, because a click that was delivered does not prove that the dialog accepted it. The reason
 * for a failure is kept in m_error, which a later success does not clear, so read error() only
 * after a step has returned false.
 */
#include "tests/driver/dialog_driver.h"

#include "app/VarnockDlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace varnock::driver {

template <typename T>
T* DialogDriver::find(const char* objectName)
{
    T* found = m_dialog.findChild<T*>(QString::fromLatin1(objectName));
    if (!found)
        m_error = QStringLiteral("no control %1").arg(QString::fromLatin1(objectName));
    return found;
}

bool DialogDriver::click(const char* objectName)
{
    auto* button = find<QAbstractButton>(objectName);
    if (!button)
        return false;
    if (!button->isEnabled()) {
        m_error = QStringLiteral("%1 is disabled").arg(QString::fromLatin1(objectName));
        return false;
    }
    // Aims near the left edge at half height, because a radio button reacts only on its indicator
    // and label, and the middle of a wide one may be empty.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    return true;
}

bool DialogDriver::type(const char* objectName, const QString& text)
{
    auto* edit = find<QLineEdit>(objectName);
    if (!edit)
        return false;
    edit->setFocus();
    // The old text is selected and deleted first, otherwise the typed keys would be added to it.
    edit->selectAll();
    edit->del();
    QTest::keyClicks(edit, text);
    return true;
}

bool DialogDriver::choose(const char* objectName, const QString& entry)
{
    auto* combo = find<QComboBox>(objectName);
    if (!combo)
        return false;
    const int target = combo->findText(entry);
    if (target < 0) {
        m_error = QStringLiteral("%1 has no entry %2").arg(QString::fromLatin1(objectName), entry);
        return false;
    }
    combo->setFocus();
    // Moves with the arrow keys, as a user would, so the combo box passes through the entries
    // between. From entry 1 to entry 3 that is two presses of Down.
    while (combo->currentIndex() > target)
        QTest::keyClick(combo, Qt::Key_Up);
    while (combo->currentIndex() < target)
        QTest::keyClick(combo, Qt::Key_Down);
    return combo->currentIndex() == target;
}

bool DialogDriver::enterSettings(int cols, int rows, bool custom, int flag)
{
    if (!type("IDC_EDIT_COLS", QString::number(cols)) || !type("IDC_EDIT_ROWS", QString::number(rows)))
        return false;
    // The flag is typed only for the custom protocol; with the default one the argument is
    // ignored.
    if (custom)
        return click("IDC_RADIO_CUSTOM") && type("IDC_EDIT_LINE_FLAG", QString::number(flag));
    return click("IDC_RADIO_DEFAULT");
}

bool DialogDriver::confirm(int cols, int rows, bool custom, int flag)
{
    if (!enterSettings(cols, rows, custom, flag) || !click("IDC_BTN_CONFIRM"))
        return false;
    if (!m_dialog.m_bSettingsConfirmed) {
        m_error = QStringLiteral("the settings were not confirmed");
        return false;
    }
    return true;
}

bool DialogDriver::choosePort(const QString& port, const QString& baud)
{
    return choose("IDC_COMBO_PORT", port) && choose("IDC_COMBO_BAUD", baud);
}

bool DialogDriver::openPort(const QString& port, const QString& baud)
{
    if (!choosePort(port, baud) || !click("IDC_BTN_PORT"))
        return false;
    if (!m_dialog.m_bPortOpen) {
        m_error = QStringLiteral("%1 did not open").arg(port);
        return false;
    }
    return true;
}

bool DialogDriver::closePort()
{
    // This is the same button openPort() presses, so call this only while the port is open.
    if (!click("IDC_BTN_PORT"))
        return false;
    if (m_dialog.m_bPortOpen) {
        m_error = QStringLiteral("the port did not close");
        return false;
    }
    return true;
}

}  // namespace varnock::driver
