#include "serial/serial_port.h"

#include "serial/port_probe.h"

#include <QSerialPort>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>

namespace varnock::serial {

namespace {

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

// A hung-up terminal polls as ready for ever while every read fails.
bool hungUp(int fd)
{
    pollfd pfd{fd, 0, 0};
    return ::poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

QIODevice::OpenMode openMode(SerialPort::Access access)
{
    switch (access) {
    case SerialPort::Access::Read: return QIODevice::ReadOnly;
    case SerialPort::Access::Write: return QIODevice::WriteOnly;
    case SerialPort::Access::ReadWrite: break;
    }
    return QIODevice::ReadWrite;
}

QSerialPort::Parity qtParity(Parity parity)
{
    switch (parity) {
    case Parity::Even: return QSerialPort::EvenParity;
    case Parity::Odd: return QSerialPort::OddParity;
    case Parity::Mark: return QSerialPort::MarkParity;
    case Parity::Space: return QSerialPort::SpaceParity;
    case Parity::None: break;
    }
    return QSerialPort::NoParity;
}

}  // namespace

class SerialPort::Private {
public:
    explicit Private(SerialPort* q) : q(q) {}

    void onError(QSerialPort::SerialPortError error);
    void onLost(quint64 generation);

    SerialPort* q;
    QSerialPort port;
    Delivery delivery = Delivery::Direct;
    QString error;
    quint64 generation = 0;   // one per open: a loss found in one is not the next one's
    bool configuring = false; // errors of our own calls are reported by them
    bool fetching = false;    // fetchWaiting() raises no readyRead
    bool losing = false;      // the device is lost; closing is queued
};

void SerialPort::Private::onError(QSerialPort::SerialPortError code)
{
    if (delivery != Delivery::Events || configuring || losing || !port.isOpen())
        return;
    // QSerialPort would retry the failing reads of a hung-up terminal at full
    // speed. The device is gone; close it, but from the event loop, not from
    // inside QSerialPort's own read.
    const bool gone = code == QSerialPort::ResourceError
        || (code == QSerialPort::ReadError && hungUp(static_cast<int>(port.handle())));
    if (!gone)
        return;
    losing = true;
    QMetaObject::invokeMethod(q, [this, at = generation] { onLost(at); }, Qt::QueuedConnection);
}

void SerialPort::Private::onLost(quint64 at)
{
    if (at != generation || !port.isOpen())
        return;  // closed meanwhile: nothing to report
    q->close();
    emit q->lost();
}

SerialPort::SerialPort(QObject* parent) : QObject(parent), d(std::make_unique<Private>(this))
{
    // Full, Qt stops reading and the terminal's queue holds the device back
    // (a pseudo-terminal's writer waits).
    d->port.setReadBufferSize(kReadBufferSize);
    connect(&d->port, &QSerialPort::readyRead, this, [this] {
        if (d->delivery == Delivery::Events && !d->fetching)
            emit readyRead();
    });
    connect(&d->port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError code) { d->onError(code); });
}

SerialPort::~SerialPort()
{
    close();
}

bool SerialPort::open(const QString& path, Access access, Delivery delivery)
{
    if (d->port.isOpen()) {
        d->error = QStringLiteral("already open");
        return false;
    }
    // QSerialPort takes a lock file of another form (a dialer's, say) for stale and removes it.
    if (heldByLockFile(path)) {
        d->error = QStringLiteral("in use by another program (its lock file)");
        return false;
    }
    FlagScope configuring(d->configuring);
    d->delivery = delivery;
    d->losing = false;
    ++d->generation;
    d->port.clearError();
    d->port.setPortName(path);
    // The port is opened raw, with the settings it was given last; an open
    // that fails releases the device and its lock again.
    if (!d->port.open(openMode(access))) {
        d->error = d->port.errorString();
        d->port.close();
        d->port.clearError();
        return false;
    }
    return true;
}

bool SerialPort::open(const QString& path, Access access, Delivery delivery, const CommSettings& settings)
{
    if (!d->port.isOpen()) {
        if (const QString refused = refusal(settings); !refused.isEmpty()) {
            d->error = refused;
            return false;
        }
        // Closed, the port keeps them for its open.
        applyToLine(settings);
    }
    return open(path, access, delivery);
}

void SerialPort::close()
{
    ++d->generation;
    d->losing = false;
    FlagScope configuring(d->configuring);
    d->port.close();
    d->port.clearError();
}

bool SerialPort::isOpen() const
{
    return d->port.isOpen();
}

QString SerialPort::applyToLine(const CommSettings& settings)
{
    FlagScope configuring(d->configuring);
    // With 5 data bits a UART's two-stop setting gives one and a half;
    // termios has no other way to ask for them.
    const QSerialPort::StopBits stopBits = settings.stopBits == StopBits::One ? QSerialPort::OneStop : QSerialPort::TwoStop;
    // Every setter runs, so that the port holds all it could take afterwards.
    bool ok = d->port.setBaudRate(settings.baudRate);
    ok = d->port.setParity(qtParity(settings.parity)) && ok;
    ok = d->port.setDataBits(static_cast<QSerialPort::DataBits>(settings.dataBits)) && ok;
    ok = d->port.setStopBits(stopBits) && ok;
    ok = d->port.setFlowControl(QSerialPort::NoFlowControl) && ok;
    if (ok)
        return {};
    d->error = d->port.errorString();
    d->port.clearError();
    return d->error;
}

void SerialPort::setDataTerminalReady(bool on)
{
    FlagScope configuring(d->configuring);
    d->port.setDataTerminalReady(on);
    d->port.clearError();
}

QString SerialPort::errorString() const
{
    return d->error;
}

qint64 SerialPort::bytesAvailable() const
{
    return d->delivery == Delivery::Events ? d->port.bytesAvailable() : 0;
}

QByteArray SerialPort::read(qint64 maxSize)
{
    return d->delivery == Delivery::Events && d->port.isOpen() ? d->port.read(maxSize) : QByteArray();
}

QByteArray SerialPort::readAll()
{
    return d->delivery == Delivery::Events && d->port.isOpen() ? d->port.readAll() : QByteArray();
}

void SerialPort::fetchWaiting()
{
    if (d->delivery != Delivery::Events || !d->port.isOpen())
        return;
    {
        FlagScope fetching(d->fetching);
        d->port.waitForReadyRead(0);
    }
    if (d->port.error() == QSerialPort::TimeoutError)
        d->port.clearError();
}

std::intptr_t SerialPort::handle() const
{
    return d->port.isOpen() ? static_cast<std::intptr_t>(d->port.handle()) : -1;
}

std::size_t SerialPort::pendingOutput() const
{
    int waiting = 0;
    if (!d->port.isOpen() || ::ioctl(static_cast<int>(d->port.handle()), TIOCOUTQ, &waiting) != 0 || waiting < 0)
        return 0;
    return static_cast<std::size_t>(waiting);
}

}  // namespace varnock::serial
