/*
 * Copies values between a dialog's controls and the caller's variables, in the direction fixed at
 * construction. Once an exchange has failed, the later ones return at once, so a caller can run
 * through its fields and check for failure at the end.
 */
#include "platform/data_exchange.h"

#include "platform/int32_text.h"
#include "platform/prompter.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>

namespace varnock::platform {

DataExchange::DataExchange(TemplateDialog& dialog, bool save, Prompt prompt)
    : m_dialog(dialog)
    , m_save(save)
    , m_prompt(prompt)
{
}

void DataExchange::radio(int firstId, int& value)
{
    if (m_failed)
        return;
    const QList<QRadioButton*> group = m_dialog.radioGroup(firstId);
    if (m_save) {
        // -1 remains when the group is empty or has no checked button.
        value = -1;
        for (int i = 0; i < group.size(); ++i) {
            if (group[i]->isChecked()) {
                value = i;
                break;
            }
        }
        return;
    }
    for (int i = 0; i < group.size(); ++i)
        group[i]->setChecked(i == value);
}

void DataExchange::text(int id, int& value)
{
    if (m_failed)
        return;
    if (!m_save) {
        m_dialog.setItemText(id, QString::number(value));
        return;
    }
    const auto parsed = parseInt32(m_dialog.itemText(id));
    if (!parsed) {
        fail(id);
        return;
    }
    // Reached only after a successful parse, so bad text leaves the old value.
    value = *parsed;
}

void DataExchange::fail(int id)
{
    // Set before the silent return, so a silent run reports failure too, without moving the focus.
    m_failed = true;
    if (m_prompt == Prompt::Silent)
        return;
    prompter().showMessage(&m_dialog, QCoreApplication::translate("varnock::platform::DataExchange", "请输入一个整数。"),
                           QApplication::applicationName());
    if (auto* edit = m_dialog.itemAs<QLineEdit>(id)) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
}

}  // namespace varnock::platform
