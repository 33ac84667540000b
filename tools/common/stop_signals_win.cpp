// Windows: console control events stand in for the stop signals. Ctrl+C
// counts as SIGINT, Ctrl+Break as SIGBREAK (the C runtime's number for it),
// a closed console as SIGTERM. Logoff and shutdown are not among them: the
// system sends those events only to console programs that load no user32,
// and the tools load it (through Qt). The handler runs on a thread of its
// own; the waits poll the line and wake on an event.
#include "tools/common/stop_signals.h"

#include "serial/com_name_win.h"
#include "serial/comm_api_win.h"
#include "serial/comm_state_win.h"
#include "tools/common/system_error.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <csignal>

namespace varnock::common {
namespace {

using Clock = std::chrono::steady_clock;

// How often a wait for a line asks the port what it holds: a COM port
// handle opened for plain reads gives no event to wait on.
constexpr std::chrono::milliseconds kLinePoll{1};

std::atomic<int> g_stops{0};
std::atomic<int> g_lastStop{0};
// Set on every stop: a wait wakes on it. Made once, kept for the process's life.
const HANDLE g_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
// Set when the program is through with its stop, for a closing console:
// the system ends the process as soon as the handler returns.
const HANDLE g_doneEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);

BOOL WINAPI onConsoleEvent(DWORD event)
{
    int sig = 0;
    switch (event) {
    case CTRL_C_EVENT:
        sig = SIGINT;
        break;
    case CTRL_BREAK_EVENT:
        sig = SIGBREAK;
        break;
    case CTRL_CLOSE_EVENT:
        sig = SIGTERM;
        break;
    default:
        return FALSE;
    }
    g_lastStop = sig;
    ++g_stops;
    SetEvent(g_stopEvent);
    if (sig == SIGTERM)
        WaitForSingleObject(g_doneEvent, INFINITE);  // the system's own limit still holds
    return TRUE;
}

// Whole milliseconds, rounded up so that a wait never ends early.
DWORD millisecondsOf(Clock::duration duration)
{
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(std::max(duration, Clock::duration::zero()));
    return static_cast<DWORD>(std::min<long long>(ms.count(), INFINITE - 1));
}

// Waits for the stop event up to timeout; false with error set when the wait failed.
bool waitForStopEvent(Clock::duration timeout, std::string* error)
{
    if (WaitForSingleObject(g_stopEvent, millisecondsOf(timeout)) != WAIT_FAILED)
        return true;
    if (error)
        *error = systemErrorText(GetLastError());
    return false;
}

}  // namespace

struct StopSignals::Saved {
    bool handlerInstalled = false;
    bool finePolling = false;
};

StopSignals::StopSignals() : m_saved(std::make_unique<Saved>())
{
    m_saved->handlerInstalled = SetConsoleCtrlHandler(onConsoleEvent, TRUE) != 0;
    // The system's default tick is about 15 ms: too coarse for a 1 ms poll.
    m_saved->finePolling = timeBeginPeriod(1) == TIMERR_NOERROR;
}

StopSignals::~StopSignals()
{
    if (m_saved->finePolling)
        timeEndPeriod(1);
    // A closing console waits for this; the process ends once it returns.
    SetEvent(g_doneEvent);
    if (m_saved->handlerInstalled)
        SetConsoleCtrlHandler(onConsoleEvent, FALSE);
}

bool StopSignals::stopRequested() const
{
    return g_stops != 0;
}

int StopSignals::stopCount() const
{
    return g_stops;
}

int StopSignals::lastStopSignal() const
{
    return g_lastStop;
}

LineReady StopSignals::waitForLine(NativeHandle line, bool wantRead, bool wantWrite,
                                  std::chrono::nanoseconds timeout) const
{
    const auto deadline = Clock::now() + std::max(timeout, std::chrono::nanoseconds::zero());
    const HANDLE port = reinterpret_cast<HANDLE>(line);
    LineReady ready;
    for (;;) {
        if (stopRequested())
            return ready;
        DWORD errors = 0;
        COMSTAT status = {};
        if (!serial::commApi().clearCommError(port, &errors, &status)) {
            // A port that went away fails here: an unplugged adapter, or (under
            // Wine) a pseudo-terminal whose other side closed. What came
            // before may still wait, which a read tells.
            if (GetLastError() == ERROR_INVALID_HANDLE) {
                ready.failed = true;
            } else {
                ready.hungUp = true;
                ready.readable = wantRead;
            }
            return ready;
        }
        ready.lineErrors += serial::lineErrorsIn(errors);
        // Some drivers read 0 bytes for ever once their device is pulled
        // out, and ClearCommError goes on succeeding: its name is gone.
        if (status.cbInQue == 0 && serial::watchedComNameGone(port)) {
            ready.hungUp = true;
            return ready;
        }
        // A write waits until the port took its bytes (or gives up after a
        // while, and the writer backs off): there is always room.
        ready.readable = wantRead && status.cbInQue > 0;
        ready.writable = wantWrite;
        if (ready.readable || ready.writable)
            return ready;
        const auto now = Clock::now();
        if (now >= deadline)
            return ready;
        if (!waitForStopEvent(std::min<Clock::duration>(kLinePoll, deadline - now), &ready.error))
            return ready;
    }
}

bool StopSignals::waitForStops(int count, std::chrono::nanoseconds timeout) const
{
    const auto deadline = Clock::now() + std::max(timeout, std::chrono::nanoseconds::zero());
    for (;;) {
        // Reset before looking, so that a stop after the look still wakes the wait.
        ResetEvent(g_stopEvent);
        if (g_stops >= count)
            return true;
        const auto now = Clock::now();
        if (now >= deadline || !waitForStopEvent(deadline - now, nullptr))
            return g_stops >= count;
    }
}

}  // namespace varnock::common
