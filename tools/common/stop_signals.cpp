#include "tools/common/stop_signals.h"

#include <algorithm>

namespace varnock::common {
namespace {

constexpr int kStopSignals[3] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t g_stop = 0;

extern "C" void onStopSignal(int)
{
    g_stop = 1;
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
    return g_stop != 0;
}

int StopSignals::waitFor(pollfd* fds, nfds_t count, std::chrono::nanoseconds timeout) const
{
    if (stopRequested())
        return 0;
    timeout = std::max(timeout, std::chrono::nanoseconds::zero());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    timespec ts;
    ts.tv_sec = static_cast<time_t>(seconds.count());
    ts.tv_nsec = static_cast<long>((timeout - seconds).count());
    return ppoll(fds, count, &ts, &m_waitMask);
}

}  // namespace varnock::common
