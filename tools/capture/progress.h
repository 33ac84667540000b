#pragma once
// The recorder's progress and summary lines. Pure code.
#include <cstdint>
#include <string>

namespace varnock::capture {

struct Tally {
    uint64_t frames = 0;
    uint64_t bytes = 0;
    uint64_t resyncedRows = 0;
    uint64_t droppedBytes = 0;
    uint64_t droppedAtStop = 0;  // frames cut but still waiting for the disk at a stop
    uint64_t lineErrors = 0;     // losses the line reported (overruns, framing errors, breaks)
};

// The line refreshed while it runs: the counts so far and the rates since
// the last refresh (before, seconds ago).
std::string progressLine(const Tally& now, const Tally& before, double seconds);

// The line at the end: the counts and the rates over the whole run.
std::string summaryLine(const Tally& total, double seconds);

}  // namespace varnock::capture
