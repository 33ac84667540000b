#include "serial/CMSComm.h"

namespace {

using varnock::serial::SerialPort;

CommError commError(const QString& text)
{
    return CommError(text.toStdString());
}

}  // namespace

CMSComm::CMSComm(QObject* parent) : QObject(parent), m_pPort(new SerialPort(this))
{
    connect(m_pPort, &SerialPort::readyRead, this, &CMSComm::OnReadyRead);
    connect(m_pPort, &SerialPort::lost, this, &CMSComm::OnDeviceLost);
}

CMSComm::~CMSComm() = default;

void CMSComm::SetCommPort(short nPort)
{
    m_nCommPort = nPort;
}

short CMSComm::GetCommPort() const
{
    return m_nCommPort;
}

void CMSComm::SetPortMap(const varnock::serial::PortMap& portMap)
{
    m_portMap = portMap;
}

bool CMSComm::GetPortOpen() const
{
    return m_pPort->isOpen();
}

void CMSComm::SetPortOpen(bool bOpen)
{
    if (!bOpen) {
        m_pPort->close();
        return;
    }
    if (m_pPort->isOpen())
        throw commError(QStringLiteral("COM%1 is already open").arg(m_nCommPort));
    if (!m_portMap)
        m_portMap.emplace();
    const QString path = m_portMap->openPath(m_nCommPort);
    if (path.isEmpty())
        throw commError(QStringLiteral("COM%1: no such device").arg(m_nCommPort));
    // Settings given while closed take effect with the open, in the same
    // step; an open they cannot have releases the device again.
    if (!m_pPort->open(path, SerialPort::Access::ReadWrite, SerialPort::Delivery::Events, m_settings))
        throw commError(QStringLiteral("%1: %2").arg(path, m_pPort->errorString()));
    // USB adapters that wait for DTR start sending now.
    m_pPort->setDataTerminalReady(true);
}

void CMSComm::SetSettings(const QString& strSettings)
{
    const std::optional<varnock::serial::CommSettings> settings = varnock::serial::CommSettings::parse(strSettings);
    if (!settings)
        throw commError(QStringLiteral("Invalid settings \"%1\"").arg(strSettings));
    if (!m_pPort->isOpen()) {
        m_settings = *settings;
        return;
    }
    const QString refused = m_pPort->apply(*settings);
    if (!refused.isEmpty()) {
        m_pPort->apply(m_settings);
        throw commError(QStringLiteral("Settings \"%1\" refused: %2").arg(settings->toString(), refused));
    }
    m_settings = *settings;
}

QString CMSComm::GetSettings() const
{
    return m_settings.toString();
}

void CMSComm::SetInputMode(long nMode)
{
    m_nInputMode = nMode;
}

void CMSComm::SetRThreshold(short nThreshold)
{
    m_nRThreshold = nThreshold;
}

void CMSComm::SetInputLen(short nLen)
{
    m_nInputLen = nLen;
}

QByteArray CMSComm::GetInput()
{
    if (!m_pPort->isOpen())
        return {};
    // What the device holds but the event loop has not read yet belongs to
    // this read too, so that a read right after the open really empties the line.
    m_pPort->fetchWaiting();
    return m_nInputLen > 0 ? m_pPort->read(m_nInputLen) : m_pPort->readAll();
}

short CMSComm::GetCommEvent() const
{
    return m_nCommEvent;
}

void CMSComm::OnReadyRead()
{
    if (m_nRThreshold <= 0 || m_pPort->bytesAvailable() < m_nRThreshold)
        return;
    m_nCommEvent = kEventReceive;
    emit OnComm();
}

void CMSComm::OnDeviceLost()
{
    // The port has closed itself already.
    m_nCommEvent = kEventDeviceLost;
    emit OnComm();
}
