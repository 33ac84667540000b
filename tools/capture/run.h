#pragma once
// The read loop of varnock-capture: bytes from the line into the raw
// recording and the frame cutter, frames out to their files, progress on
// stderr, a stop on request, at the limits, or on a failure.
#include "tools/capture/options.h"
#include "tools/capture/progress.h"
#include "tools/common/stop_signals.h"

#include <string>

namespace varnock::capture {

class FrameFiles;
class RawRecording;

enum class CaptureEnd { Done, Stopped, Failed };

struct CaptureReport {
    Tally tally;
    double seconds = 0;
    std::string error;  // why it failed, when it did
};

// Reads the non-blocking line lineHandle (linePath names it in
// messages) until the options' limits, a stop signal or a failure. Frames go
// to frames (a prepared folder; none with --frames 0), the bytes to raw when
// there is one. progress: refresh a line on stderr about twice a second.
CaptureEnd runCapture(const CaptureOptions& options, common::NativeHandle lineHandle, const std::string& linePath,
                      const common::StopSignals& stops, FrameFiles* frames, RawRecording* raw, bool progress,
                      CaptureReport* report);

}  // namespace varnock::capture
