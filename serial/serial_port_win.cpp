#include "serial/serial_port.h"

#include "serial/open_guard.h"

#include <QMetaObject>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace varnock::serial {

namespace {

using namespace std::chrono_literals;

// How long the reader rests after a read found nothing. Reads never wait in
// the driver: a synchronous read that waits holds up every other call on the
// handle, Wine keeps a read with ReadTotalTimeoutMultiplier = MAXDWORD for
// its whole constant even when bytes came, and an interval timeout does not
// end a read while a steady stream flows.
constexpr auto kIdleRest = 10ms;
// The most one read takes, and what the driver is asked to queue each way.
constexpr DWORD kChunk = 64 * 1024;

const wchar_t* wide(const QString& text)
{
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

// The system's words for an error, and ours where they would puzzle a user.
QString errorText(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return QStringLiteral("no such port");
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return QStringLiteral("in use by another program, or not ours to open");
    case ERROR_NOT_READY:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_BAD_COMMAND: return QStringLiteral("the device went away");
    default: break;
    }
    const QString text = qt_error_string(static_cast<int>(code)).trimmed();
    return text.isEmpty() ? QStringLiteral("error %1").arg(code) : text;
}

QString lastErrorText()
{
    return errorText(GetLastError());
}

// \\.\COM5, COM5 and \\.\com5 are one port; object names take no backslash.
QString guardName(const QString& path)
{
    return QStringLiteral("Local\\varnock-port-") + path.section(QLatin1Char('\\'), -1).toUpper();
}

}  // namespace

bool heldByAnotherOpen(const QString& path)
{
    const HANDLE guard = OpenMutexW(SYNCHRONIZE, FALSE, wide(guardName(path)));
    if (guard == nullptr)
        return false;
    CloseHandle(guard);
    return true;
}

class SerialPort::Private {
public:
    explicit Private(SerialPort* q) : q(q) {}

    void readLoop(quint64 at);
    void deliverReadyRead(quint64 at);
    void deliverLost(quint64 at);
    bool isOpen() const { return handle != INVALID_HANDLE_VALUE; }

    SerialPort* q;
    HANDLE handle = INVALID_HANDLE_VALUE;
    HANDLE guard = nullptr;
    Delivery delivery = Delivery::Direct;
    QString error;
    quint64 generation = 0;  // one per open: a posting of one is not the next one's
    std::thread reader;

    // Shared with the reader.
    std::mutex mutex;
    std::condition_variable wake;    // for the reader: room again, a fetch, the stop
    std::condition_variable passed;  // for a fetch: a read ended
    QByteArray buffer;               // read, not yet taken
    bool stop = false;
    bool posted = false;  // a readyRead is on its way to the port's thread
    bool gone = false;    // the reader found the device gone and ended
    quint64 passesStarted = 0;
    quint64 passesDone = 0;
    quint64 fetchWanted = 0;  // the pass a fetch waits for
};

void SerialPort::Private::readLoop(quint64 at)
{
    std::vector<char> chunk(kChunk);
    std::unique_lock<std::mutex> lock(mutex);
    while (!stop) {
        const qint64 room = kReadBufferSize - buffer.size();
        if (room <= 0) {
            wake.wait(lock);
            continue;
        }
        const quint64 pass = ++passesStarted;
        lock.unlock();
        DWORD got = 0;
        const BOOL read = ReadFile(handle, chunk.data(), static_cast<DWORD>(std::min<qint64>(room, kChunk)), &got, nullptr);
        // A hung-up pseudo-terminal under Wine still reads 0 bytes without
        // an error; asking for the line's state fails (ERROR_NOT_READY).
        DWORD errors = 0;
        COMSTAT status{};
        const bool alive = read && ClearCommError(handle, &errors, &status);
        lock.lock();
        if (got > 0) {
            buffer.append(chunk.data(), static_cast<qsizetype>(got));
            if (!posted) {
                posted = true;
                QMetaObject::invokeMethod(q, [this, at] { deliverReadyRead(at); }, Qt::QueuedConnection);
            }
        }
        passesDone = pass;
        if (!alive) {
            gone = true;
            passed.notify_all();
            QMetaObject::invokeMethod(q, [this, at] { deliverLost(at); }, Qt::QueuedConnection);
            return;
        }
        passed.notify_all();
        if (got == 0)
            wake.wait_for(lock, kIdleRest, [this] { return stop || fetchWanted > passesDone; });
    }
}

void SerialPort::Private::deliverReadyRead(quint64 at)
{
    bool waiting = false;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (at != generation)
            return;
        posted = false;
        waiting = !buffer.isEmpty();
    }
    if (waiting)
        emit q->readyRead();
}

void SerialPort::Private::deliverLost(quint64 at)
{
    if (at != generation || !isOpen())
        return;  // closed meanwhile: nothing to report
    q->close();
    emit q->lost();
}

SerialPort::SerialPort(QObject* parent) : QObject(parent), d(std::make_unique<Private>(this)) {}

SerialPort::~SerialPort()
{
    close();
}

bool SerialPort::open(const QString& path, Access access, Delivery delivery)
{
    if (d->isOpen()) {
        d->error = QStringLiteral("already open");
        return false;
    }
    const HANDLE guard = CreateMutexW(nullptr, FALSE, wide(guardName(path)));
    if (guard != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(guard);
        d->error = QStringLiteral("in use by another program");
        return false;
    }
    // Writers ask to read too: Wine refuses a write-only open of a COM port
    // as a sharing violation, and nothing is read through it.
    DWORD rights = GENERIC_READ;
    if (access != Access::Read)
        rights |= GENERIC_WRITE;
    // No sharing: Windows refuses any other open while this one lasts.
    const HANDLE handle = CreateFileW(wide(path), rights, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        d->error = lastErrorText();
        if (guard != nullptr)
            CloseHandle(guard);
        return false;
    }
    const auto refuse = [&] {
        d->error = lastErrorText();
        CloseHandle(handle);
        if (guard != nullptr)
            CloseHandle(guard);
        return false;
    };
    // Raw bytes, no flow control either way, DTR and RTS up; rate and
    // framing stay as the line had them until apply().
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(handle, &dcb))
        return refuse();
    dcb.fBinary = TRUE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
    if (!SetCommState(handle, &dcb))
        return refuse();
    // The queue sizes are a wish the driver may ignore.
    SetupComm(handle, kChunk, kChunk);
    // Both deliveries read this way: the header tells the Direct users.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    if (!SetCommTimeouts(handle, &timeouts))
        return refuse();
    PurgeComm(handle, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);

    d->handle = handle;
    d->guard = guard;
    d->delivery = delivery;
    const quint64 at = ++d->generation;
    if (delivery == Delivery::Events && access != Access::Write)
        d->reader = std::thread([this, at] { d->readLoop(at); });
    return true;
}

void SerialPort::close()
{
    ++d->generation;
    if (d->reader.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(d->mutex);
            d->stop = true;
        }
        d->wake.notify_all();
        d->reader.join();
    }
    if (d->isOpen())
        CloseHandle(d->handle);
    if (d->guard != nullptr)
        CloseHandle(d->guard);
    d->handle = INVALID_HANDLE_VALUE;
    d->guard = nullptr;
    const std::lock_guard<std::mutex> lock(d->mutex);
    d->buffer.clear();
    d->stop = false;
    d->posted = false;
    d->gone = false;
    d->passesStarted = d->passesDone = d->fetchWanted = 0;
}

bool SerialPort::isOpen() const
{
    return d->isOpen();
}

QString SerialPort::applyToLine(const CommSettings& settings)
{
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(d->handle, &dcb))
        return d->error = lastErrorText();
    dcb.BaudRate = static_cast<DWORD>(settings.baudRate);
    dcb.ByteSize = static_cast<BYTE>(settings.dataBits);
    switch (settings.parity) {
    case Parity::None: dcb.Parity = NOPARITY; break;
    case Parity::Even: dcb.Parity = EVENPARITY; break;
    case Parity::Odd: dcb.Parity = ODDPARITY; break;
    case Parity::Mark: dcb.Parity = MARKPARITY; break;
    case Parity::Space: dcb.Parity = SPACEPARITY; break;
    }
    dcb.fParity = settings.parity == Parity::None ? FALSE : TRUE;
    switch (settings.stopBits) {
    case StopBits::One: dcb.StopBits = ONESTOPBIT; break;
    case StopBits::OneAndHalf: dcb.StopBits = ONE5STOPBITS; break;
    case StopBits::Two: dcb.StopBits = TWOSTOPBITS; break;
    }
    if (!SetCommState(d->handle, &dcb))
        return d->error = lastErrorText();
    return {};
}

void SerialPort::setDataTerminalReady(bool on)
{
    if (d->isOpen())
        EscapeCommFunction(d->handle, on ? SETDTR : CLRDTR);
}

QString SerialPort::errorString() const
{
    return d->error;
}

qint64 SerialPort::bytesAvailable() const
{
    const std::lock_guard<std::mutex> lock(d->mutex);
    return d->buffer.size();
}

QByteArray SerialPort::read(qint64 maxSize)
{
    if (maxSize <= 0)
        return {};
    QByteArray taken;
    {
        const std::lock_guard<std::mutex> lock(d->mutex);
        taken = d->buffer.left(maxSize);
        d->buffer.remove(0, taken.size());
    }
    d->wake.notify_all();  // room again
    return taken;
}

QByteArray SerialPort::readAll()
{
    QByteArray taken;
    {
        const std::lock_guard<std::mutex> lock(d->mutex);
        taken.swap(d->buffer);
    }
    d->wake.notify_all();
    return taken;
}

void SerialPort::fetchWaiting()
{
    if (!d->reader.joinable())
        return;
    std::unique_lock<std::mutex> lock(d->mutex);
    const auto settled = [this] { return d->gone || d->buffer.size() >= kReadBufferSize; };
    if (settled())
        return;
    // A read that starts after now takes all the device holds now; reads
    // never wait, so this is quick, and the second bounds a stuck driver.
    const quint64 want = d->passesStarted + 1;
    d->fetchWanted = std::max(d->fetchWanted, want);
    d->wake.notify_all();
    d->passed.wait_for(lock, 1s, [&] { return d->passesDone >= want || settled(); });
}

std::intptr_t SerialPort::handle() const
{
    return d->isOpen() ? reinterpret_cast<std::intptr_t>(d->handle) : -1;
}

std::size_t SerialPort::pendingOutput() const
{
    DWORD errors = 0;
    COMSTAT status{};
    if (!d->isOpen() || !ClearCommError(d->handle, &errors, &status))
        return 0;
    return status.cbOutQue;
}

}  // namespace varnock::serial
