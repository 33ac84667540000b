/*
 * Turns Tally counters into one-line texts, without printing them or keeping state. The progress
 * line shows running totals but takes its rates from the difference of two snapshots, while the
 * summary divides the totals by the whole duration. Both are joined from the same helpers, so
 * wording and plurals agree.
 */
#include "tools/capture/progress.h"

#include <cstdio>

namespace varnock::capture {
namespace {

double rate(uint64_t count, double seconds)
{
    // A duration of zero, as in a run that ends at once, gives a rate of 0 instead of a division
    // by zero.
    return seconds > 0 ? static_cast<double>(count) / seconds : 0.0;
}

// "F frames/s, B bytes/s" with one decimal for frames.
std::string rates(double framesPerSecond, double bytesPerSecond)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.1f frames/s, %.0f bytes/s", framesPerSecond, bytesPerSecond);
    return text;
}

std::string count(uint64_t n, const char* one, const char* many)
{
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

std::string flagsAndDrops(const Tally& t)
{
    std::string line = count(t.resyncedRows, "row", "rows") + " resynchronised by a flag";
    if (t.droppedBytes > 0)
        line += ", " + count(t.droppedBytes, "byte", "bytes") + " dropped without a whole frame";
    return line;
}

}  // namespace

std::string progressLine(const Tally& now, const Tally& before, double seconds)
{
    // before must be the older snapshot, as the unsigned differences would wrap otherwise. Going
    // from 10 to 30 frames in 0.5 s gives 40.0 frames/s.
    return count(now.frames, "frame", "frames") + ", "
        + rates(rate(now.frames - before.frames, seconds), rate(now.bytes - before.bytes, seconds)) + ", "
        + flagsAndDrops(now);
}

std::string summaryLine(const Tally& total, double seconds)
{
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%.1f", seconds);
    return count(total.frames, "frame", "frames") + ", " + count(total.bytes, "byte", "bytes") + " in " + elapsed
        + " s (" + rates(rate(total.frames, seconds), rate(total.bytes, seconds)) + "), " + flagsAndDrops(total)
        + (total.droppedAtStop > 0
               ? ", " + count(total.droppedAtStop, "queued frame", "queued frames") + " dropped at the stop"
               : std::string())
        + (total.lineErrors > 0
               ? ", " + count(total.lineErrors, "line error", "line errors") + " (bytes lost or damaged before they were read)"
               : std::string());
}

}  // namespace varnock::capture
