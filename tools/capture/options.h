#pragma once
// Command line of varnock-capture. Pure code (standard library only) so that
// a fuzzer can drive the parser without a terminal or Qt.
#include "tools/common/option_words.h"
#include "core/colormap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace varnock::capture {

using common::Protocol;
// Ppm is what --format pnm writes for colour; grey goes to Pgm.
enum class Format { Png, Bmp, Pgm, Ppm };

// Limits the parser enforces; the usage text quotes them.
using common::kMaxFrameBytes;
using common::kMaxSide;
constexpr uint32_t kMinBaud = 50;
constexpr uint32_t kMaxBaud = 4000000;
constexpr int kMaxPort = 15;
constexpr uint32_t kMaxSeconds = 31u * 24 * 3600;
// How long --detect listens unless --seconds says.
constexpr uint32_t kDetectSeconds = 10;

// The frame (--cols, --rows, --protocol, --flag, --pixels, --bits) and the rest.
struct CaptureOptions : common::FrameFormat {
    int port = 0;          // 1..15: COMn through the port map; 0 with --device
    std::string device;    // the device path; empty with --port
    uint32_t baud = 115200;
    std::string outDir = ".";
    Format format = Format::Png;
    // Single-channel pixels as false colour through the map, over the range.
    std::optional<core::Colormap> colormap;
    std::optional<core::LevelRange> range;  // none: the pixels' full scale
    std::string raw;                // empty: no recording of the bytes
    std::optional<uint64_t> frames; // none: without end; 0: no frame files
    uint32_t seconds = 0;           // 0: without end (10 with --detect)
    bool detect = false;            // tell the frame's shape instead of recording frames
    std::string replay;             // with detect: a recording to examine instead of a line
    bool help = false;
    bool version = false;

    bool operator==(const CaptureOptions& other) const;
    const common::FrameFormat& frame() const { return *this; }

    // Whether frames are cut and written at all.
    bool writesFrames() const { return !detect && (!frames || *frames > 0); }
    // Whether the frame files are in colour: colour pixels, or a map other than grey.
    bool writesColour() const;
};

// args excludes the program name. On failure the string says what is wrong,
// without the program name in front.
std::variant<CaptureOptions, std::string> parseCaptureOptions(const std::vector<std::string>& args);

// "png", "bmp", "pgm" or "ppm": the file extension of the format.
const char* formatExtension(Format format);

std::string captureUsage();

}  // namespace varnock::capture
