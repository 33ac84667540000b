#pragma once
// SIGINT, SIGTERM and SIGHUP ask varnock-sim to stop. They stay blocked except
// while it waits in waitFor(), so a stop is noticed exactly there and nothing
// else is ever interrupted half-way.
#include <poll.h>
#include <signal.h>

#include <chrono>

namespace varnock::common {

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool stopRequested() const;
    // Stop signals received so far, and the number of the last one: a
    // second stop may ask for more haste than the first.
    int stopCount() const;
    int lastStopSignal() const;

    // Waits until one of fds is ready, a stop signal arrives or timeout has
    // passed; returns poll's result (-1 with EINTR after a signal).
    int waitFor(pollfd* fds, nfds_t count, std::chrono::nanoseconds timeout) const;

    // Waits until count stop signals have come in all, or timeout has
    // passed; true in the first case.
    bool waitForStops(int count, std::chrono::nanoseconds timeout) const;

private:
    sigset_t m_oldMask;
    sigset_t m_waitMask;
    struct sigaction m_oldActions[3];
};

}  // namespace varnock::common
