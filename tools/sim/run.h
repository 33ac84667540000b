#pragma once
// The send loop of varnock-sim: frames out through non-blocking writes, paced
// by the line rate, waits that never spin, a stop on request.
#include "tools/sim/frames.h"
#include "tools/sim/options.h"
#include "tools/sim/output.h"
#include "tools/sim/replay.h"
#include "tools/common/stop_signals.h"

#include <chrono>
#include <string>

namespace varnock::sim {

enum class RunResult { Done, Stopped, Failed };

// How long, after the last frame, the loop waits for the reader to take the rest.
constexpr std::chrono::seconds kDrainTime{2};

// Sends the frames the options ask for to output. On Failed, error says why.
RunResult runSimulator(const SimOptions& options, FrameSource& frames, SimOutput& output,
                       const common::StopSignals& stops, std::string* error);

// Sends the recording's bytes as they are, paced as the options say, once or
// looping. On Failed, error says why.
RunResult runReplay(const SimOptions& options, ReplayFile& recording, SimOutput& output, const common::StopSignals& stops,
                    std::string* error);

}  // namespace varnock::sim
