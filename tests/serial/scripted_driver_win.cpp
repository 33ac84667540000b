/*
 * Stands in for the Windows serial calls: the constructor puts a table of functions in place of
 * the real ones, and each forwards to the one ScriptedDriver alive. Tests add ports and set their
 * faults from outside, while the code under test opens, configures, reads and writes them through
 * the table. Ports, open handles, the call log and the sets of blocked and cancelled threads share
 * one mutex. A held read or a stalled write leaves that mutex free while it waits, so another
 * thread can cancel it, fail it or release everything. A port must be added before its faults or
 * bytes are set.
 */
#include "tests/serial/scripted_driver_win.h"

#include "serial/comm_api_win.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace varnock::scripted {
namespace {

using namespace std::chrono_literals;

// Atomic because the table's functions run on whatever thread the line uses, not just the one that
// made the driver. It holds one driver, so two must not live at the same time.
std::atomic<ScriptedDriver*> g_driver{nullptr};

// Dereferences without a check, so the table may be called only while a driver exists.
ScriptedDriver& driver()
{
    return *ScriptedDriver::current();
}

// Takes what follows the last backslash, in upper case, so \\.\com21 and COM21 both find the port
// stored as COM21.
QString nameOf(LPCWSTR path)
{
    return QString::fromWCharArray(path).section(QLatin1Char('\\'), -1).toUpper();
}

// Tests search this text for parts such as " 115200 8n1 ", "dtr=1" and a closing "rts=0", so its
// order and spacing are fixed. The default state reads "9600 8n1 dtr=0 rts=0".
QString describe(const DCB& dcb)
{
    // Indexed by the DCB's parity value: 0 none, 1 odd, 2 even, 3 mark, 4 space. A leftover state
    // may hold anything, hence the bound check where it's used.
    static const char parities[] = "noems";
    return QStringLiteral("%1 %2%3%4 dtr=%5 rts=%6")
        .arg(dcb.BaudRate)
        .arg(static_cast<int>(dcb.ByteSize))
        .arg(QLatin1Char(dcb.Parity < 5 ? parities[dcb.Parity] : '?'))
        .arg(dcb.StopBits == ONESTOPBIT ? QStringLiteral("1") : dcb.StopBits == TWOSTOPBITS ? QStringLiteral("2") : QStringLiteral("1.5"))
        .arg(static_cast<int>(dcb.fDtrControl))
        .arg(static_cast<int>(dcb.fRtsControl));
}

// What drivers refuse (SetCommState's documented failures and the checks of
// serial.sys and the USB-serial drivers): ERROR_INVALID_PARAMETER.
bool acceptable(const DCB& dcb)
{
    // One and a half stop bits go only with 5 data bits: the same stop setting with ByteSize 8 is
    // refused. Equal Xon and Xoff characters are refused even when flow control is off.
    return dcb.XonChar != dcb.XoffChar && dcb.ByteSize >= 5 && dcb.ByteSize <= 8 && dcb.BaudRate > 0
        && dcb.Parity <= SPACEPARITY && dcb.StopBits <= TWOSTOPBITS
        && !(dcb.StopBits == ONE5STOPBITS && dcb.ByteSize != 5);
}

// The entries are matched to CommApi's members by position. Several have the same signature, the
// two for the comm state among them, so swapping those still compiles. Arguments the script has no
// use for, such as share mode, queue sizes and the bytes written, are dropped here.
const serial::CommApi kTable{
    [](LPCWSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
        return driver().createFile(name, access);
    },
    [](HANDLE handle) { return driver().closeHandle(handle); },
    [](HANDLE handle, LPDCB dcb) { return driver().getCommState(handle, dcb); },
    [](HANDLE handle, LPDCB dcb) { return driver().setCommState(handle, dcb); },
    [](HANDLE handle, LPCOMMTIMEOUTS timeouts) { return driver().setCommTimeouts(handle, timeouts); },
    [](HANDLE handle, DWORD, DWORD) { return driver().setupComm(handle); },
    [](HANDLE handle, DWORD flags) { return driver().purgeComm(handle, flags); },
    [](HANDLE handle, DWORD function) { return driver().escapeCommFunction(handle, function); },
    [](HANDLE handle, LPVOID data, DWORD size, LPDWORD got, LPOVERLAPPED) {
        return driver().readFile(handle, data, size, got);
    },
    [](HANDLE handle, LPCVOID, DWORD size, LPDWORD written, LPOVERLAPPED) {
        return driver().writeFile(handle, size, written);
    },
    [](HANDLE handle, LPDWORD errors, LPCOMSTAT status) { return driver().clearCommError(handle, errors, status); },
    [](LPCWSTR name, LPWSTR target, DWORD size) { return driver().queryDosDevice(name, target, size); },
    [](HANDLE thread) { return driver().cancelSynchronousIo(thread); },
    // Plays Windows, whose drivers give every port a name the system lists.
    []() -> const char* { return nullptr; },
};

}  // namespace

// Shared by the port list and by open handles, so it outlives either. Its settings stay when a
// handle closes, as Windows keeps them, and the next open finds them.
struct ScriptedDriver::Port {
    QString name;
    PortScript script;
    DCB state;
    // Looked at when a name is opened or queried and nowhere else. A handle already open goes on
    // working after the name is gone, and its reads give 0 bytes without an error.
    bool exists = true;
    bool open = false;
    // 0 stands for no failure. Any other code fails each read until it is changed, as a device
    // that is gone does.
    DWORD readError = 0;
    DWORD stateError = 0;
    // Bits gather here by OR until a successful clearCommError hands them over and resets them.
    DWORD errorBits = 0;
    QByteArray incoming;
    QByteArray onceSetUp;  // sent once an open's purge is through, as a device starting on DTR
};

// What belongs to one handle and ends with it. The timeouts start at zero, which for a stalled
// write means no limit.
struct ScriptedDriver::Open {
    std::shared_ptr<Port> port;
    COMMTIMEOUTS timeouts{};
};

// Whatever isn't set stays zero: flow control off, DTR and RTS down. The result passes
// acceptable(), so a test can spoil a single field and know which one is refused.
DCB PortScript::defaultState()
{
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = 9600;
    dcb.fBinary = TRUE;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.XonLim = 2048;
    dcb.XoffLim = 512;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    return dcb;
}

// The pointer is set before the table goes in, since from then on any serial call dereferences it.
ScriptedDriver::ScriptedDriver()
{
    g_driver = this;
    serial::setCommApi(&kTable);
}

// The reverse of the constructor: blocked calls are let go, the table is taken out, and the
// pointer is cleared last. Nothing here waits for the released threads to return, so lines that
// use the driver must be closed first.
ScriptedDriver::~ScriptedDriver()
{
    releaseAll();
    serial::setCommApi(nullptr);
    g_driver = nullptr;
}

ScriptedDriver* ScriptedDriver::current()
{
    return g_driver;
}

// Adding a name again puts a fresh port in its place; handles open on the old one keep the old
// one.
void ScriptedDriver::addPort(const QString& name, const PortScript& script)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    auto port = std::make_shared<Port>();
    port->name = name.toUpper();
    port->script = script;
    port->state = script.heldState;
    m_ports[port->name] = port;
}

// An unknown name is ignored here, whereas the calls that set faults or bytes throw for one
// through at().
void ScriptedDriver::removeName(const QString& name)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (const auto it = m_ports.find(name.toUpper()); it != m_ports.end())
        it->second->exists = false;
}

// The notify matters for reads already held: they wake, see the code and fail with it.
void ScriptedDriver::failReads(const QString& name, DWORD code)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_ports.at(name.toUpper())->readError = code;
    m_changed.notify_all();
}

// No notify is needed, since no call waits on this code; the next clearCommError finds it.
void ScriptedDriver::failState(const QString& name, DWORD code)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_ports.at(name.toUpper())->stateError = code;
}

// A read in a port with holdReads stays held even so, because its wait doesn't look at the bytes.
void ScriptedDriver::feed(const QString& name, const QByteArray& bytes)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_ports.at(name.toUpper())->incoming += bytes;
    m_changed.notify_all();
}

// Kept apart from incoming so that the purge during an open doesn't throw the bytes away. What
// feed() gave before the open is lost to that purge.
void ScriptedDriver::feedOnceSetUp(const QString& name, const QByteArray& bytes)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_ports.at(name.toUpper())->onceSetUp += bytes;
}

void ScriptedDriver::raiseErrors(const QString& name, DWORD bits)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_ports.at(name.toUpper())->errorBits |= bits;
}

// Returns a copy, so a test can walk the list while other threads go on adding to it.
QStringList ScriptedDriver::calls() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

DCB ScriptedDriver::state(const QString& name) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_ports.at(name.toUpper())->state;
}

int ScriptedDriver::heldReads() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_heldReads;
}

// The flag stays set: a held read or stalled write that starts later ends at once with
// ERROR_OPERATION_ABORTED.
void ScriptedDriver::releaseAll()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_released = true;
    m_changed.notify_all();
}

// The caller must hold m_mutex. Taking it here would deadlock, as a std::mutex can't be locked
// twice by one thread.
void ScriptedDriver::record(const QString& call)
{
    m_calls.append(call);
}

// Also called with m_mutex held. The pointer is good only until the lock is let go, because
// closeHandle may then destroy what it points to.
ScriptedDriver::Open* ScriptedDriver::openOf(HANDLE handle)
{
    const auto it = m_opens.find(handle);
    return it == m_opens.end() ? nullptr : it->second.get();
}

HANDLE ScriptedDriver::createFile(LPCWSTR path, DWORD)
{
    const QString name = nameOf(path);
    std::shared_ptr<Port> port;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded before the lookup, so attempts on names that don't exist show in the log too.
        record(QStringLiteral("CreateFileW ") + name);
        const auto it = m_ports.find(name);
        if (it == m_ports.end() || !it->second->exists) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        port = it->second;
    }
    // Slept without the lock, so slow opens overlap: three ports of 2.5 s can be ready after about
    // 2.5 s rather than 7.5.
    std::this_thread::sleep_for(port->script.openTime);
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Checked after the sleep, so of two opens racing for one port, the first to get the lock wins
    // and the other is denied.
    if (port->open) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    port->open = true;
    // The counter only grows, so a closed handle's value doesn't come back and a late call on it
    // fails as invalid.
    const HANDLE handle = reinterpret_cast<HANDLE>(m_nextHandle += 4);
    m_opens[handle] = std::make_unique<Open>(Open{port, {}});
    return handle;
}

BOOL ScriptedDriver::closeHandle(HANDLE handle)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_opens.find(handle);
    if (it == m_opens.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    record(QStringLiteral("CloseHandle ") + it->second->port->name);
    // Must come before the erase, which destroys the Open that leads to the port.
    it->second->port->open = false;
    m_opens.erase(it);
    return TRUE;
}

// Gives back even a state that setCommState would refuse, which is how another program's leftovers
// reach the code under test.
BOOL ScriptedDriver::getCommState(HANDLE handle, LPDCB dcb)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    Open* open = openOf(handle);
    if (!open) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *dcb = open->port->state;
    return TRUE;
}

BOOL ScriptedDriver::setCommState(HANDLE handle, const DCB* dcb)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    Open* open = openOf(handle);
    if (!open) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Logged before the check, so refused settings appear in the log while the port's state stays
    // as it was.
    record(QStringLiteral("SetCommState %1 %2").arg(open->port->name, describe(*dcb)));
    if (!acceptable(*dcb)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    open->port->state = *dcb;
    return TRUE;
}

BOOL ScriptedDriver::setCommTimeouts(HANDLE handle, const COMMTIMEOUTS* timeouts)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    Open* open = openOf(handle);
    if (!open) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    record(QStringLiteral("SetCommTimeouts %1 write=%2+%3").arg(open->port->name)
               .arg(timeouts->WriteTotalTimeoutConstant).arg(timeouts->WriteTotalTimeoutMultiplier));
    open->timeouts = *timeouts;
    return TRUE;
}

BOOL ScriptedDriver::setupComm(HANDLE handle)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    Open* open = openOf(handle);
    if (open)
        record(QStringLiteral("SetupComm ") + open->port->name);
    return open != nullptr;
}

// The order decides what a reader gets: old bytes are cleared first, then the held-back ones are
// added. They are delivered by the first purge, whatever its flags, and only that once.
BOOL ScriptedDriver::purgeComm(HANDLE handle, DWORD flags)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    Open* open = openOf(handle);
    if (!open)
        return FALSE;
    record(QStringLiteral("PurgeComm ") + open->port->name);
    if (flags & PURGE_RXCLEAR)
        open->port->incoming.clear();
    open->port->incoming += open->port->onceSetUp;
    open->port->onceSetUp.clear();
    return TRUE;
}

BOOL ScriptedDriver::escapeCommFunction(HANDLE handle, DWORD function)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    Open* open = openOf(handle);
    if (!open)
        return FALSE;
    // Indexed by the Win32 function code: SETDTR is 5, so the log reads "EscapeCommFunction COM12
    // SETDTR". Codes 0 and 7 have no name here, and those from 10 up are logged as a question
    // mark.
    const char* names[] = {"", "SETXOFF", "SETXON", "SETRTS", "CLRRTS", "SETDTR", "CLRDTR", "", "SETBREAK", "CLRBREAK"};
    record(QStringLiteral("EscapeCommFunction %1 %2").arg(open->port->name,
                                                          QLatin1String(function < 10 ? names[function] : "?")));
    // Written into the DCB as well, so state() shows the line as it stands whether DTR was raised
    // by this call or by setCommState.
    if (function == SETDTR || function == CLRDTR)
        open->port->state.fDtrControl = function == SETDTR ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
    if (function == SETRTS || function == CLRRTS)
        open->port->state.fRtsControl = function == SETRTS ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
    return TRUE;
}

// Checks come in a fixed order: a hold, then an error, then bytes. Without a hold it returns at
// once, with success and 0 bytes if nothing is waiting, whatever the read timeouts say.
BOOL ScriptedDriver::readFile(HANDLE handle, void* data, DWORD size, DWORD* got)
{
    *got = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    Open* open = openOf(handle);
    if (!open) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A reference of its own, because the wait below gives up the lock and the handle may be
    // closed meanwhile. After the wait, only port is used, not open.
    const std::shared_ptr<Port> port = open->port;
    const DWORD thread = GetCurrentThreadId();
    if (port->script.holdReads && port->readError == 0) {
        // Held until cancelled: a driver that waits for bytes whatever the timeouts say.
        ++m_heldReads;
        // cancelSynchronousIo accepts only threads listed here, so the entry must be made before
        // the wait.
        m_blockedThreads.insert(thread);
        m_changed.wait(lock, [&] { return m_released || m_cancelledThreads.count(thread) || port->readError != 0; });
        m_blockedThreads.erase(thread);
        // The cancellation is used up by this read. Left in the set, it would abort the thread's
        // next held read at once.
        m_cancelledThreads.erase(thread);
        --m_heldReads;
        // A read error set during the hold wins over a cancellation: this branch is skipped and
        // the check below reports the error.
        if (port->readError == 0) {
            SetLastError(ERROR_OPERATION_ABORTED);
            return FALSE;
        }
    }
    if (port->readError != 0) {
        SetLastError(port->readError);
        return FALSE;
    }
    // At most size bytes go out and the rest stay queued: with 20 waiting and a size of 8, the
    // caller gets 8 and 12 remain.
    const DWORD n = std::min<DWORD>(size, static_cast<DWORD>(port->incoming.size()));
    std::memcpy(data, port->incoming.constData(), n);
    port->incoming.remove(0, n);
    *got = n;
    return TRUE;
}

BOOL ScriptedDriver::writeFile(HANDLE handle, DWORD size, DWORD* written)
{
    *written = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    Open* open = openOf(handle);
    if (!open) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A healthy device takes the whole write at once. The bytes aren't kept, so a test can't read
    // them back.
    if (!open->port->script.stallWrites) {
        *written = size;
        return TRUE;
    }
    // The device takes nothing: the write ends when its timeout passes, and
    // never without one (both fields 0), until cancelled.
    const DWORD thread = GetCurrentThreadId();
    // The Win32 rule: constant plus multiplier times bytes. With 100 and 1, a write of 64 bytes
    // has 164 ms. It's worked out before any wait, while open is surely valid.
    const DWORD total = open->timeouts.WriteTotalTimeoutConstant + open->timeouts.WriteTotalTimeoutMultiplier * size;
    // Reads shared sets, so it must be called with the lock held, as the loop below does.
    const auto stopped = [&] { return m_released || m_cancelledThreads.count(thread) > 0; };
    m_blockedThreads.insert(thread);
    bool timedOut = false;
    if (total == 0) {
        m_changed.wait(lock, stopped);
    } else {
        // Slept in steps rather than in a timed wait on the condition: the
        // process's other threads (a console event's) run meanwhile as they
        // do beside a driver's wait.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(total);
        while (!stopped() && std::chrono::steady_clock::now() < end) {
            // The lock has to be free during the sleep, or no other thread could cancel or release
            // this write. A cancellation is noticed at the next step, after about 5 ms.
            lock.unlock();
            Sleep(5);
            lock.lock();
        }
        // Asked again under the lock, so a cancellation that lands right at the deadline counts as
        // one and the write isn't reported as timed out.
        timedOut = !stopped();
    }
    m_blockedThreads.erase(thread);
    m_cancelledThreads.erase(thread);
    if (timedOut)
        return TRUE;  // the timeout: a short write, which the driver completes as a success
    SetLastError(ERROR_OPERATION_ABORTED);
    return FALSE;
}

BOOL ScriptedDriver::clearCommError(HANDLE handle, DWORD* errors, COMSTAT* status)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    Open* open = openOf(handle);
    if (!open) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Port& port = *open->port;
    // A failed call returns before the error bits are touched, so they remain for a later call
    // that succeeds.
    if (port.stateError != 0) {
        SetLastError(port.stateError);
        return FALSE;
    }
    if (errors)
        *errors = port.errorBits;
    // Cleared once reported, so an overrun shows in one call and the next gives 0, unless it's
    // raised again.
    port.errorBits = 0;
    if (status) {
        *status = COMSTAT{};
        status->cbInQue = static_cast<DWORD>(port.incoming.size());
    }
    return TRUE;
}

DWORD ScriptedDriver::queryDosDevice(LPCWSTR name, LPWSTR target, DWORD size)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_ports.find(nameOf(name));
    if (it == m_ports.end() || !it->second->exists) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // The number is the port's place in m_ports at this moment, so it can change as ports are
    // added.
    const std::wstring device = L"\\Device\\Scripted" + std::to_wstring(std::distance(m_ports.begin(), it));
    // The answer is a list of strings closed by an extra zero, and the returned length counts both
    // zeros. "\Device\Scripted0" has 17 characters, so it needs room for 19 and returns 19.
    if (size < device.size() + 2) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(device.begin(), device.end(), target);
    target[device.size()] = 0;
    target[device.size() + 1] = 0;
    return static_cast<DWORD>(device.size() + 2);
}

BOOL ScriptedDriver::cancelSynchronousIo(HANDLE thread)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const DWORD id = GetThreadId(thread);
    // A cancellation isn't remembered for later: if the thread hasn't blocked yet, the call fails
    // and the caller has to try again.
    if (m_blockedThreads.count(id) == 0) {
        SetLastError(ERROR_NOT_FOUND);  // no I/O of that thread waits in the driver
        return FALSE;
    }
    m_cancelledThreads.insert(id);
    m_changed.notify_all();
    return TRUE;
}

// Lets a whole program run on a scripted port named in its environment, as a name, a colon and
// words parted by commas. "COM5:overrun,feed=C:\in.bin" makes COM5 with two error bits raised and
// the file's bytes ready after the open's purge. Without the variable nothing is installed and the
// real calls stay.
void installFromEnvironment()
{
    const QString script = qEnvironmentVariable("VARNOCK_SCRIPTED_DRIVER");
    if (script.isEmpty())
        return;
    // Never destroyed: a whole program may still call its line from another
    // thread while exit runs the static destructors.
    static ScriptedDriver& installed = *new ScriptedDriver;
    const QString name = script.section(QLatin1Char(':'), 0, 0);
    PortScript port;
    QByteArray bytes;
    DWORD bits = 0;
    // Everything after the first colon is split, so a drive letter's colon survives in a path, but
    // a comma would cut it. Unknown words are passed over, and a file that can't be opened adds no
    // bytes.
    for (const QString& word : script.section(QLatin1Char(':'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (word == QLatin1String("stall")) {
            port.stallWrites = true;
        } else if (word == QLatin1String("overrun")) {
            bits |= CE_OVERRUN | CE_FRAME;
        } else if (word.startsWith(QLatin1String("feed="))) {
            QFile file(word.mid(5));
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
        }
    }
    // The port has to come first: the two calls after it look the name up with at(), which throws
    // if it isn't there.
    installed.addPort(name, port);
    installed.feedOnceSetUp(name, bytes);
    installed.raiseErrors(name, bits);
}

}  // namespace varnock::scripted
