// Port discovery, opening and closing the port, and the receiver.
#include "app/VarnockDlg.h"

#include "serial/port_map.h"
#include "serial/port_probe.h"
#include "core/receive_buffer.h"
#include "core/receive_step.h"
#include "resources/resource.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>

bool CVarnockDlg::EnumeratePorts()
{
    m_ctrlPort->clear();
    const varnock::serial::PortMap portMap;
    for (int i : varnock::serial::usablePorts(portMap))
        m_ctrlPort->addItem(QStringLiteral("COM%1").arg(i));
    m_ctrlPort->setCurrentIndex(-1);
    // Opens use the devices this list shows, not what is plugged in later.
    m_ctrlComm.SetPortMap(portMap);
    return true;
}

bool CVarnockDlg::FillBaudRates()
{
    for (int nRate : {2400, 9600, 115200, 192000})
        m_ctrlBaud->addItem(QString::number(nRate));
    m_ctrlBaud->setCurrentIndex(-1);
    return true;
}

void CVarnockDlg::OnSelchangeComboPort()
{
    m_bPortChosen = 1;
}

void CVarnockDlg::OnSelchangeComboBaud()
{
    m_bBaudChosen = 1;
}

void CVarnockDlg::OnBtnPort()
{
    UpdateData(true);
    if (!(m_bPortChosen && m_bBaudChosen)) {
        MessageBox(tr("请通过下拉框选择合适的串口设置!"), tr("串口设置错误"));
        return;
    }
    // Any refusal of the serial control ends the action at that step; what
    // the earlier steps did stays done. The port's state, not the button's
    // caption, says whether this click opens or closes.
    try {
        if (!m_bPortOpen) {
            if (m_ctrlComm.GetPortOpen())
                m_ctrlComm.SetPortOpen(false);
            const QString strPort = m_ctrlPort->currentText();
            const short nPort = static_cast<short>(strPort.mid(3).toInt());
            m_ctrlComm.SetCommPort(nPort);
            try {
                m_ctrlComm.SetPortOpen(true);
            } catch (const CommError&) {
                MessageBox(tr("请检查串口是否有效或被占用?"), tr("串口打开错误!"));
                return;
            }
            const QString strBaud = m_ctrlBaud->currentText();
            m_ctrlComm.SetSettings(strBaud + QStringLiteral(",n,8,1 "));
            m_ctrlComm.SetInputMode(1);
            m_ctrlComm.SetRThreshold(1);
            m_ctrlComm.SetInputLen(0);
            m_ctrlComm.GetInput();  // what waited before the open is not ours
            setItemText(IDC_BTN_PORT, tr("关闭串口"));
            setItemText(IDC_PORT_STATUS,
                        tr("串口状态：串口%1已打开,波特率%2，无校验，8个数据位，1个停止位").arg(nPort).arg(strBaud));
            ShowLed(IDB_LED_ON);
            m_bPortOpen = 1;
            if (!m_bSettingsConfirmed)
                m_ctrlStatus->setText(tr("目前状态:未设置图象数据协议"));
        } else {
            ClosePort();
        }
    } catch (const CommError& error) {
        MessageBox(QString::fromUtf8(error.what()), QApplication::applicationName());
    }
}

void CVarnockDlg::ClosePort()
{
    setItemText(IDC_BTN_PORT, tr("打开串口"));
    m_ctrlComm.GetInput();
    if (m_ctrlComm.GetPortOpen())
        m_ctrlComm.SetPortOpen(false);
    m_bPortOpen = 0;
    setItemText(IDC_PORT_STATUS, tr("串口状态：串口已关闭"));
    ShowLed(IDB_LED_OFF);
    m_ctrlStatus->setText(m_bSettingsConfirmed ? tr("目前状态:未连接打开串口")
                                               : tr("目前状态:未设置数据协议、未连接打开串口"));
}

// A stop signal (logout, kill, Ctrl-C in the terminal) ends the program the
// way the user would: the port is closed by the close button's steps, so its
// lock file does not outlive the program, and the dialog ends. A box open
// over the dialog goes first, or its loop would keep the program running.
void CVarnockDlg::OnStopSignal()
{
    if (m_ctrlComm.GetPortOpen())
        ClosePort();
    for (QDialog* box : findChildren<QDialog*>()) {
        if (box->isVisible())
            box->reject();
    }
    reject();
}

void CVarnockDlg::OnOnCommMscomm()
{
    switch (m_ctrlComm.GetCommEvent()) {
    case CMSComm::kEventReceive: {
        const QByteArray input = m_ctrlComm.GetInput();
        const auto nCount = static_cast<std::size_t>(input.size());
        if (varnock::core::passesCeiling(m_vecRxData.size(), nCount))
            OnBtnClear();
        if (varnock::core::applyReceivedBytes(reinterpret_cast<const uint8_t*>(input.constData()), nCount, m_nProtocol,
                                        m_nCols, m_nRows,
                                        varnock::core::ReceiverState{m_vecRxData, m_nRxCount, m_bFrameReady}))
            Invalidate();
        break;
    }
    case CMSComm::kEventDeviceLost:
        ClosePort();  // nothing more will come: show the port as closed
        break;
    default:
        break;  // no other event touches the buffer
    }
}
