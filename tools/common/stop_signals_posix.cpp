#include "tools/common/stop_signals.h"

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace varnock::common {
namespace {

constexpr int kStopSignals[3] = {SIGINT, SIGTERM, SIGHUP};

// Blocked everywhere but in the waits, so the handler never races itself;
// one that came meanwhile is taken wherever the program looks (see
// takePendingStops), since a wait that finds the line ready at once lets no
// pending signal in.
volatile sig_atomic_t g_stops = 0;
volatile sig_atomic_t g_lastStop = 0;

// Counts the stop signals that wait, blocked, and takes them, so that a
// second one that comes later is a second. Cheap (a system call) and
// called at every look.
void takePendingStops()
{
    sigset_t pending;
    if (sigpending(&pending) != 0)
        return;
    for (int sig : kStopSignals) {
        if (!sigismember(&pending, sig))
            continue;
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, sig);
        const timespec now = {0, 0};
        if (sigtimedwait(&one, nullptr, &now) == sig) {
            g_stops = g_stops + 1;
            g_lastStop = sig;
        }
    }
}

extern "C" void onStopSignal(int sig)
{
    g_stops = g_stops + 1;
    g_lastStop = sig;
}

timespec timespecOf(std::chrono::nanoseconds timeout)
{
    timeout = std::max(timeout, std::chrono::nanoseconds::zero());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    timespec ts;
    ts.tv_sec = static_cast<time_t>(seconds.count());
    ts.tv_nsec = static_cast<long>((timeout - seconds).count());
    return ts;
}

}  // namespace

struct StopSignals::Saved {
    sigset_t oldMask;
    sigset_t waitMask;
    struct sigaction oldActions[3];
};

StopSignals::StopSignals() : m_saved(std::make_unique<Saved>())
{
    sigset_t stops;
    sigemptyset(&stops);
    for (int sig : kStopSignals)
        sigaddset(&stops, sig);
    sigprocmask(SIG_BLOCK, &stops, &m_saved->oldMask);
    m_saved->waitMask = m_saved->oldMask;
    for (int sig : kStopSignals)
        sigdelset(&m_saved->waitMask, sig);

    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i)
        sigaction(kStopSignals[i], &action, &m_saved->oldActions[i]);
    // A closed stdout or a vanished reader shows up as an error, not a death.
    signal(SIGPIPE, SIG_IGN);
}

StopSignals::~StopSignals()
{
    // Unblock first, so that a stop still pending lands in our handler.
    sigprocmask(SIG_SETMASK, &m_saved->oldMask, nullptr);
    for (int i = 0; i < 3; ++i)
        sigaction(kStopSignals[i], &m_saved->oldActions[i], nullptr);
}

bool StopSignals::stopRequested() const
{
    takePendingStops();
    return g_stops != 0;
}

int StopSignals::stopCount() const
{
    takePendingStops();
    return g_stops;
}

int StopSignals::lastStopSignal() const
{
    return g_lastStop;
}

LineReady StopSignals::waitForLine(NativeHandle line, bool wantRead, bool wantWrite,
                                  std::chrono::nanoseconds timeout) const
{
    LineReady ready;
    if (stopRequested())
        return ready;
    pollfd fd = {static_cast<int>(line), 0, 0};
    if (wantRead)
        fd.events |= POLLIN;
    if (wantWrite)
        fd.events |= POLLOUT;
    timespec ts = timespecOf(timeout);
    const int n = ppoll(&fd, 1, &ts, &m_saved->waitMask);
    if (n < 0) {
        if (errno != EINTR)  // a stop signal
            ready.error = std::strerror(errno);
        return ready;
    }
    ready.readable = fd.revents & POLLIN;
    ready.writable = fd.revents & POLLOUT;
    ready.hungUp = fd.revents & POLLHUP;
    ready.failed = fd.revents & (POLLERR | POLLNVAL);
    return ready;
}

bool StopSignals::waitForStops(int count, std::chrono::nanoseconds timeout) const
{
    takePendingStops();
    if (g_stops < count) {
        timespec ts = timespecOf(timeout);
        ppoll(nullptr, 0, &ts, &m_saved->waitMask);
    }
    return g_stops >= count;
}

}  // namespace varnock::common
