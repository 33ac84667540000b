// The protocol radios and the confirm button of the settings group.
#include "app/VarnockDlg.h"

#include "resources/resource.h"

#include <QLabel>

void CVarnockDlg::OnRadioCustom()
{
    UpdateData(true);
    item(IDC_EDIT_LINE_FLAG)->setEnabled(true);
}

void CVarnockDlg::OnRadioDefault()
{
    item(IDC_EDIT_LINE_FLAG)->setEnabled(false);
}

void CVarnockDlg::OnBtnConfirm()
{
    UpdateData(true);  // a failed exchange still confirms, with what it left
    m_bSettingsConfirmed = 1;
    for (int nId : m_vecLockIds)
        item(nId)->setEnabled(false);
    if (!m_bPortOpen)
        m_ctrlStatus->setText(tr("目前状态:未连接打开串口"));
}
