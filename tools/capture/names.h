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
// own name (".frame-000001.png.Ab12Cd", in any format): one that is still
// there at the start of a run was left by a run that was killed.
bool isUnfinishedFrameFile(const std::string& name);

}  // namespace varnock::capture
