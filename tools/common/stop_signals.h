#pragma once
// The stop signals (SIGINT, SIGTERM and SIGHUP) ask the simulator and the
// recorder to stop. They are noticed only where a program looks (the waits
// and the questions below), so nothing else is ever interrupted half-way; a
// line so busy that no wait ever waits does not keep them out.
#include "tools/common/line_io.h"

#include <chrono>
#include <memory>

namespace varnock::common {

// What a wait for a line found; several may hold at once, none after a
// timeout or a stop.
struct LineReady {
    bool readable = false;
    bool writable = false;
    bool hungUp = false;  // the other side or the device went away
    bool failed = false;  // the line reports an error
    int lineErrors = 0;   // kinds of loss the line reported meanwhile (Windows: overruns, framing, breaks)
    std::string error;    // the wait itself failed: the system's reason
};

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

    // Waits until the line can be read (wantRead) or written (wantWrite), a
    // stop signal arrives or timeout has passed.
    LineReady waitForLine(NativeHandle line, bool wantRead, bool wantWrite, std::chrono::nanoseconds timeout) const;

    // Waits until count stop signals have come in all, or timeout has
    // passed; true in the first case.
    bool waitForStops(int count, std::chrono::nanoseconds timeout) const;

private:
    struct Saved;  // the signal mask and handlers to give back
    std::unique_ptr<Saved> m_saved;
};

}  // namespace varnock::common
