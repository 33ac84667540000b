#pragma once
// Names of the frame files. Pure code.
#include "tools/capture/options.h"

#include <cstdint>
#include <string>

namespace varnock::capture {

// "frame-000001.png" for number 1: six digits at least, more past 999999,
// so the names sort in order up to a million frames.
std::string frameFileName(uint64_t number, Format format);

}  // namespace varnock::capture
