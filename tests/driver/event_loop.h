#pragma once
// Running the Qt event loop from a test or a benchmark, and the clocks they
// measure it with.
#include <cstdint>
#include <functional>

namespace varnock::driver {

// Runs the event loop until done() holds or the time is up; returns done().
// The wait wakes every few milliseconds, so a condition that changes without
// an event (a file, a clock) is seen too.
bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 10000);

// Runs the event loop for this long, with nothing of its own waking it: what
// runs is what the program under test does.
void runEventLoopFor(int ms);

// CPU time this process has used, all threads, in seconds.
double processCpuSeconds();

// CPU seconds this process spends while the event loop runs for ms: next to
// nothing when nothing happens, a whole core when something spins.
double eventLoopCpuSeconds(int ms);

// The steady clock now, in ns.
int64_t steadyNowNs();

}  // namespace varnock::driver
