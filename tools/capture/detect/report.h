#pragma once
// What --detect prints: the options to use, the viewer's settings in the
// dialog's words, how sure and why. Standard library only.
#include "tools/capture/detect/shape.h"

#include <cstdint>
#include <string>

namespace varnock::capture::detect {

// "--cols 160 --rows 120 --protocol default --pixels grey8"; a frame length
// the bytes did not tell is "--rows ?".
std::string optionsLine(const Shape& shape);

// The settings to type into the viewer, in its dialog's words.
std::string dialogLine(const Shape& shape);

// The whole answer, lines ending in '\n'. seconds: how long it listened;
// fromFile: a recording, which keeps no pauses.
std::string reportText(const Verdict& verdict, double seconds, bool fromFile);

// Exit status: 0 sure, 1 not.
int reportStatus(const Verdict& verdict);

// Whether the bytes have grown enough since the last look to look again:
// by half, so that looking costs a bounded share of the time.
bool timeToLook(uint64_t bytesNow, uint64_t bytesAtLastLook);

}  // namespace varnock::capture::detect
