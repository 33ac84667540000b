#include "serial/serial_port.h"

#include "serial/com_name_win.h"
#include "serial/comm_api_win.h"
#include "serial/comm_state_win.h"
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
// How often a close asks a read the driver holds to end, until the reader
// has ended: it may just be entering one when first asked.
constexpr auto kCancelRepeat = 20ms;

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
    return QStringLiteral("Local\\varnock-port-") + deviceName(path);
}

// A handle to the calling thread that another thread can cancel its I/O by.
HANDLE currentThread()
{
    HANDLE thread = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return nullptr;
    return thread;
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
    void readUntilStopOrLoss(quint64 at);
    void stopReader();
    void deliverReadyRead(quint64 at);
    void deliverLost(quint64 at);
    bool isOpen() const { return handle != INVALID_HANDLE_VALUE; }

    SerialPort* q;
    HANDLE handle = INVALID_HANDLE_VALUE;
    HANDLE guard = nullptr;
    Delivery delivery = Delivery::Direct;
    CommSettings settings;  // what the line was set to last
    bool dataTerminalReady = true;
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
    bool ended = false;   // the reader returned
    HANDLE readerThread = nullptr;  // for a close to cancel a read the driver holds
    quint64 passesStarted = 0;
    quint64 passesDone = 0;
    quint64 fetchWanted = 0;  // the pass a fetch waits for
};

void SerialPort::Private::readLoop(quint64 at)
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        readerThread = currentThread();
    }
    readUntilStopOrLoss(at);
    const std::lock_guard<std::mutex> lock(mutex);
    ended = true;
    passed.notify_all();
}

void SerialPort::Private::readUntilStopOrLoss(quint64 at)
{
    const CommApi& api = commApi();
    std::vector<char> chunk(kChunk);
    auto nameLookedUp = std::chrono::steady_clock::now();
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
        const BOOL read = api.readFile(handle, chunk.data(), static_cast<DWORD>(std::min<qint64>(room, kChunk)), &got, nullptr);
        // A hung-up pseudo-terminal under Wine still reads 0 bytes without
        // an error; asking for the line's state fails (ERROR_NOT_READY).
        DWORD errors = 0;
        COMSTAT status{};
        bool alive = read && api.clearCommError(handle, &errors, &status);
        // Some drivers read 0 bytes for ever once their device is pulled
        // out; its name goes with it.
        const auto now = std::chrono::steady_clock::now();
        if (alive && got == 0 && now >= nameLookedUp + kNamePoll) {
            nameLookedUp = now;
            alive = !watchedComNameGone(handle);
        }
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
            // A read our own close cancelled is no loss.
            if (!stop) {
                gone = true;
                QMetaObject::invokeMethod(q, [this, at] { deliverLost(at); }, Qt::QueuedConnection);
            }
            passed.notify_all();
            return;
        }
        passed.notify_all();
        if (got == 0)
            wake.wait_for(lock, kIdleRest, [this] { return stop || fetchWanted > passesDone; });
    }
}

// Ends the reader, whatever the driver does with its read: a synchronous
// read that waits in the driver ends only when cancelled.
void SerialPort::Private::stopReader()
{
    if (!reader.joinable())
        return;
    {
        std::unique_lock<std::mutex> lock(mutex);
        stop = true;
        wake.notify_all();
        while (!ended) {
            if (readerThread != nullptr)
                commApi().cancelSynchronousIo(readerThread);
            passed.wait_for(lock, kCancelRepeat);
        }
    }
    reader.join();
    if (readerThread != nullptr)
        CloseHandle(readerThread);
    readerThread = nullptr;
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
    return open(path, access, delivery, d->settings);
}

bool SerialPort::open(const QString& path, Access access, Delivery delivery, const CommSettings& settings)
{
    if (d->isOpen()) {
        d->error = QStringLiteral("already open");
        return false;
    }
    if (const QString refused = refusal(settings); !refused.isEmpty()) {
        d->error = refused;
        return false;
    }
    const CommApi& api = commApi();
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
    const HANDLE handle = api.createFile(wide(path), rights, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        d->error = lastErrorText();
        if (guard != nullptr)
            CloseHandle(guard);
        return false;
    }
    const auto refuse = [&] {
        d->error = lastErrorText();
        api.closeHandle(handle);
        if (guard != nullptr)
            CloseHandle(guard);
        return false;
    };
    // The queue sizes are a wish the driver may ignore.
    api.setupComm(handle, kChunk, kChunk);
    // Everything in one step: the rate and framing are right before DTR goes
    // up (a device may start sending on it), and RTS stays down.
    DCB dcb = lineStateFor(settings, true);
    if (!api.setCommState(handle, &dcb))
        return refuse();
    // Both deliveries read this way: the header tells the Direct users.
    COMMTIMEOUTS timeouts = lineTimeouts();
    if (!api.setCommTimeouts(handle, &timeouts))
        return refuse();
    // What came before the line had its settings is gone.
    api.purgeComm(handle, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);

    d->handle = handle;
    d->guard = guard;
    d->delivery = delivery;
    d->settings = settings;
    d->dataTerminalReady = true;
    watchComName(handle, path);
    const quint64 at = ++d->generation;
    if (delivery == Delivery::Events && access != Access::Write)
        d->reader = std::thread([this, at] { d->readLoop(at); });
    return true;
}

void SerialPort::close()
{
    ++d->generation;
    d->stopReader();
    if (d->isOpen()) {
        unwatchComName(d->handle);
        commApi().closeHandle(d->handle);
    }
    if (d->guard != nullptr)
        CloseHandle(d->guard);
    d->handle = INVALID_HANDLE_VALUE;
    d->guard = nullptr;
    const std::lock_guard<std::mutex> lock(d->mutex);
    d->buffer.clear();
    d->stop = false;
    d->posted = false;
    d->gone = false;
    d->ended = false;
    d->passesStarted = d->passesDone = d->fetchWanted = 0;
}

bool SerialPort::isOpen() const
{
    return d->isOpen();
}

QString SerialPort::applyToLine(const CommSettings& settings)
{
    DCB dcb = lineStateFor(settings, d->dataTerminalReady);
    if (!commApi().setCommState(d->handle, &dcb))
        return d->error = lastErrorText();
    d->settings = settings;
    return {};
}

void SerialPort::setDataTerminalReady(bool on)
{
    if (d->isOpen() && commApi().escapeCommFunction(d->handle, on ? SETDTR : CLRDTR))
        d->dataTerminalReady = on;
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
    if (!d->isOpen() || !commApi().clearCommError(d->handle, &errors, &status))
        return 0;
    return status.cbOutQue;
}

}  // namespace varnock::serial
