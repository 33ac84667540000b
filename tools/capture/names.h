#pragma once
// Names of the frame files. Pure code.
#include "tools/capture/options.h"

#include <cstdint>
#include <optional>
#include <string>

namespace varnock::capture {

// "frame-000001.png" for number 1: six digits at least, more past 999999,
// so the names sort in order up to a million frames.
std::string frameFileName(uint64_t number, Format format);

// The number of the frame file called name in that format: the n with
// frameFileName(n, format) == name, if there is one.
std::optional<uint64_t> frameFileNumber(const std::string& name, Format format);

// Whether name is the hidden file a frame is written to before it takes its
// own name (".frame-000001.png.4321.Ab12Cd", in any format: the frame's
// name, the pid of the run that writes it and six random letters and
// digits; older runs wrote no pid).
bool isUnfinishedFrameFile(const std::string& name);

// The start of such a name for frame file `frame` and run `run` (a pid),
// to which the six random letters and digits are added.
std::string unfinishedFrameFileName(const std::string& frame, int64_t run);

// The run that writes the unfinished frame file `name`: one of a run that
// is no longer alive was left by a run that was killed, one of a live run
// (another recorder into the same folder) is that run's to finish. Empty
// for the older form, which names no run, and for any other name.
std::optional<int64_t> unfinishedFrameFileRun(const std::string& name);

}  // namespace varnock::capture
