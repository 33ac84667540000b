#include "tools/common/stop_signals.h"

#include <algorithm>

namespace varnock::common {
namespace {

constexpr int kStopSignals[3] = {SIGINT, SIGTERM, SIGHUP};

// Blocked everywhere but in waitFor(), so the handler never races itself.
volatile sig_atomic_t g_stops = 0;
volatile sig_atomic_t g_lastStop = 0;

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

StopSignals::StopSignals()
{
    sigset_t stops;
    sigemptyset(&stops);
    for (int sig : kStopSignals)
        sigaddset(&stops, sig);
    sigprocmask(SIG_BLOCK, &stops, &m_oldMask);
    m_waitMask = m_oldMask;
    for (int sig : kStopSignals)
        sigdelset(&m_waitMask, sig);

    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i)
        sigaction(kStopSignals[i], &action, &m_oldActions[i]);
    // A closed stdout or a vanished reader shows up as an error, not a death.
    signal(SIGPIPE, SIG_IGN);
}

StopSignals::~StopSignals()
{
    // Unblock first, so that a stop still pending lands in our handler.
    sigprocmask(SIG_SETMASK, &m_oldMask, nullptr);
    for (int i = 0; i < 3; ++i)
        sigaction(kStopSignals[i], &m_oldActions[i], nullptr);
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

int StopSignals::waitFor(pollfd* fds, nfds_t count, std::chrono::nanoseconds timeout) const
{
    if (stopRequested())
        return 0;
    timespec ts = timespecOf(timeout);
    return ppoll(fds, count, &ts, &m_waitMask);
}

bool StopSignals::waitForStops(int count, std::chrono::nanoseconds timeout) const
{
    if (g_stops < count) {
        timespec ts = timespecOf(timeout);
        ppoll(nullptr, 0, &ts, &m_waitMask);
    }
    return g_stops >= count;
}

}  // namespace varnock::common
