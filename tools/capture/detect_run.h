#pragma once
// varnock-capture --detect: listens to the line (or reads a recording),
// looks at the bytes each time they have grown by half, stops once sure or
// after --seconds, and prints the answer on stdout.
#include "tools/capture/options.h"
#include "tools/common/stop_signals.h"

#include <string>

namespace varnock::capture {

class RawRecording;

// The exit status: 0 sure, 1 not sure or a failure (one line on stderr).
int detectOnLine(const CaptureOptions& options, common::NativeHandle line, const std::string& linePath,
                 const common::StopSignals& stops, RawRecording* raw);

// The same for the recording options.replay names: 0 sure, 1 not sure or
// unreadable, 2 when it is no regular file.
int detectInRecording(const CaptureOptions& options);

}  // namespace varnock::capture
