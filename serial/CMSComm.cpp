#include "serial/CMSComm.h"

#include "serial/hang_up.h"
#include "serial/port_probe.h"

namespace {

// What Qt keeps of the line that no receive event has taken yet. Full, Qt
// stops reading and the terminal's queue holds the device back (a
// pseudo-terminal's writer waits); 1 MiB is 54 s of the fastest rate offered
// (192000 baud) and far beyond one event's read at full speed, so a slow
// tick loses nothing, while a starved event loop no longer grows it without end.
constexpr qint64 kReadBufferSize = qint64{1} << 20;

CommError commError(const QString& text)
{
    return CommError(text.toStdString());
}

// Sets a flag for the length of a scope.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FlagScope() { m_flag = m_old; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

}  // namespace

CMSComm::CMSComm(QObject* parent) : QObject(parent), m_pPort(new QSerialPort(this))
{
    m_pPort->setReadBufferSize(kReadBufferSize);
    connect(m_pPort, &QSerialPort::readyRead, this, &CMSComm::OnReadyRead);
    connect(m_pPort, &QSerialPort::errorOccurred, this, &CMSComm::OnPortError);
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
    // QSerialPort takes a lock file of another form (a dialer's, say) for stale and removes it.
    if (varnock::serial::heldByLockFile(path))
        throw commError(QStringLiteral("%1: in use by another program (its lock file)").arg(path));

    FlagScope configuring(m_bConfiguring);
    m_pPort->clearError();
    m_pPort->setPortName(path);
    // Settings given while closed are applied by the open itself; an open
    // that fails releases the device and its lock again.
    const QString refused = ApplySettings(m_settings);
    if (!refused.isEmpty())
        throw commError(QStringLiteral("%1: %2").arg(path, refused));
    if (!m_pPort->open(QIODevice::ReadWrite)) {
        const QString text = m_pPort->errorString();
        m_pPort->close();
        m_pPort->clearError();
        throw commError(QStringLiteral("%1: %2").arg(path, text));
    }
    // USB adapters that wait for DTR start sending now; a pseudo-terminal
    // has no such line and refuses, which is harmless.
    m_pPort->setDataTerminalReady(true);
    m_pPort->clearError();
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
    FlagScope configuring(m_bConfiguring);
    const QString refused = ApplySettings(*settings);
    if (!refused.isEmpty()) {
        ApplySettings(m_settings);
        m_pPort->clearError();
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
    {
        // Take in what the device holds but the event loop has not read yet,
        // so that a read right after the open really empties the line.
        FlagScope reading(m_bReading);
        m_pPort->waitForReadyRead(0);
    }
    if (m_pPort->error() == QSerialPort::TimeoutError)
        m_pPort->clearError();
    return m_nInputLen > 0 ? m_pPort->read(m_nInputLen) : m_pPort->readAll();
}

short CMSComm::GetCommEvent() const
{
    return m_nCommEvent;
}

void CMSComm::OnReadyRead()
{
    if (m_bReading || m_nRThreshold <= 0 || m_pPort->bytesAvailable() < m_nRThreshold)
        return;
    m_nCommEvent = kEventReceive;
    emit OnComm();
}

void CMSComm::OnPortError(QSerialPort::SerialPortError error)
{
    if (m_bConfiguring || m_bLosing || !m_pPort->isOpen())
        return;
    // A hung-up terminal reads as "ready" forever and each read fails:
    // QSerialPort would retry at full speed. The device is gone; close it,
    // but from the event loop, not from inside QSerialPort's own read.
    const bool lost = error == QSerialPort::ResourceError || (error == QSerialPort::ReadError && IsHungUp());
    if (!lost)
        return;
    m_bLosing = true;
    QMetaObject::invokeMethod(this, &CMSComm::OnDeviceLost, Qt::QueuedConnection);
}

void CMSComm::OnDeviceLost()
{
    m_bLosing = false;
    if (!m_pPort->isOpen())
        return;  // closed meanwhile: nothing to report
    m_pPort->close();
    m_pPort->clearError();
    m_nCommEvent = kEventDeviceLost;
    emit OnComm();
}

QString CMSComm::ApplySettings(const varnock::serial::CommSettings& settings)
{
    // A UART gives one and a half stop bits only with 5 data bits, where the
    // two-stop setting means exactly that; termios has no other way to ask.
    QSerialPort::StopBits stopBits = settings.stopBits;
    if (stopBits == QSerialPort::OneAndHalfStop) {
        if (settings.dataBits != QSerialPort::Data5)
            return QStringLiteral("1.5 stop bits need 5 data bits");
        stopBits = QSerialPort::TwoStop;
    }
    // Every setter runs, so that the port holds all of them afterwards.
    bool ok = m_pPort->setBaudRate(settings.baudRate);
    ok = m_pPort->setParity(settings.parity) && ok;
    ok = m_pPort->setDataBits(settings.dataBits) && ok;
    ok = m_pPort->setStopBits(stopBits) && ok;
    return ok ? QString() : m_pPort->errorString();
}

bool CMSComm::IsHungUp() const
{
    return varnock::serial::isHungUp(m_pPort->handle());
}
