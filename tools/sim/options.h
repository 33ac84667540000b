#pragma once
// Command line of varnock-sim. Pure code (standard library only) so that a
// fuzzer can drive the parser without a terminal or Qt.
#include "tools/common/option_words.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace varnock::sim {

using common::Protocol;
enum class Pattern { Gradient, Bars, Checker, Noise, Moving };

// Limits the parser enforces; the usage text quotes them.
using common::kMaxFrameBytes;
using common::kMaxSide;
constexpr uint32_t kMinBaud = 50;
constexpr uint32_t kMaxBaud = 4000000;
constexpr uint32_t kMaxGapMs = 3600000;
constexpr int kMaxLink = 15;

// The frame (--cols, --rows, --protocol, --flag, --pixels, --bits) and the rest.
struct SimOptions : common::FrameFormat {
    Pattern pattern = Pattern::Gradient;
    std::string image;   // empty: send the pattern
    uint64_t frames = 0; // 0: without end
    uint32_t gapMs = 0;
    uint32_t baud = 115200;
    bool max = false;    // no pacing of our own
    int link = 0;        // 1..15 links the terminal as comN; 0 none
    std::string device;  // empty: a new pseudo-terminal
    std::string replay;  // a recording to send as it is instead of frames; empty: frames
    bool loop = false;   // with replay: start again at its end
    bool help = false;
    bool version = false;

    bool operator==(const SimOptions& other) const;
    const common::FrameFormat& frame() const { return *this; }
};

// args excludes the program name. On failure the string says what is wrong,
// without the program name in front.
std::variant<SimOptions, std::string> parseSimOptions(const std::vector<std::string>& args);

std::string simUsage();

}  // namespace varnock::sim
