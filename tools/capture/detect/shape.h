#pragma once
// The frame's shape told from a stream that carries no header: the protocol
// and its flag, M, N and the pixel layout, how sure, and why. Standard
// library only.
#include "tools/capture/detect/pixels.h"
#include "tools/capture/detect/stream.h"
#include "tools/common/option_words.h"

#include <cstdint>
#include <string>
#include <vector>

namespace varnock::capture::detect {

using common::Protocol;

struct Shape {
    int cols = 0;  // pixels a row
    int rows = 0;  // rows a frame; 0 when the bytes do not tell
    Protocol protocol = Protocol::Default;
    uint8_t flag = 255;
    core::PixelFormat pixels = core::PixelFormat::Grey8;

    bool operator==(const Shape& o) const
    {
        return cols == o.cols && rows == o.rows && protocol == o.protocol
            && (protocol == Protocol::Default || flag == o.flag) && pixels == o.pixels;
    }
};

struct Verdict {
    bool structure = false;      // false: nothing it can use (noise, too few bytes)
    bool sure = false;
    std::vector<Shape> guesses;  // best first; empty without structure
    std::string evidence;        // one line: the row period and its strength, how the frame length was found
    std::vector<std::string> doubts;  // why it is not sure, one phrase each
    bool framesWhole = false;    // at least one whole frame of the answer came
};

Verdict detectShape(const Stream& stream);

}  // namespace varnock::capture::detect
