#pragma once
// The frames varnock-sim sends: pattern pixels and their encoding on the wire.
// Pure code, standard library only.
#include "tools/sim/options.h"
#include "core/picture.h"

#include <cstdint>
#include <vector>

namespace varnock::sim {

// Grey pixels of one pattern frame, rows top first, M bytes a row. Gradient,
// bars and checker are the same in every frame; noise and moving change with
// frameIndex (deterministically).
std::vector<uint8_t> patternPixels(Pattern pattern, int cols, int rows, uint64_t frameIndex);

// One frame as the device sends it: the rows one after another, in the custom
// protocol each preceded by the flag byte. payload holds N rows of
// frame.rowBytes() pixel bytes. With one byte a pixel, in the custom protocol
// a pixel equal to the flag is sent as flag - 1 (as 1 when the flag is 0), as
// a real sender keeps its pixels off the flag; wider pixels, whose bytes
// often equal the flag, go as they are (the reader keeps rows in step by
// their length). Otherwise bytes are copied unchanged.
std::vector<uint8_t> encodeFrame(const std::vector<uint8_t>& payload, const common::FrameFormat& frame);

// The pattern in the frame's pixel format, as pixels: grey8 as
// patternPixels(); 16-bit grey with the gradient a ramp over the whole frame
// from 0 to 2^bits - 1 (every bit changes), other patterns widened; colour
// formats and mosaics in RGB, the bars as eight colour bars (white, yellow,
// cyan, green, magenta, red, blue, black), other patterns grey.
core::Picture patternPicture(Pattern pattern, const common::FrameFormat& frame, uint64_t frameIndex);

// The frame's pixel bytes: the picture in the frame's pixel format, N rows
// of frame.rowBytes() bytes without flags.
std::vector<uint8_t> pixelBytes(const common::FrameFormat& frame, const core::Picture& picture);

// Hands out the encoded frame for each index, from the options' pattern or
// from the pixels of a picture; frames that never change are encoded once.
class FrameSource {
public:
    // imagePixels, when not empty, replaces the pattern and holds cols x rows bytes.
    explicit FrameSource(const SimOptions& options, std::vector<uint8_t> imagePixels = {});
    // image, when not empty, replaces the pattern: M x N pixels of the kind
    // the pixel format takes (RGB for a mosaic).
    FrameSource(const SimOptions& options, core::Picture image);

    const std::vector<uint8_t>& frame(uint64_t index);

private:
    SimOptions m_options;
    bool m_changes;
    bool m_encoded = false;
    std::vector<uint8_t> m_pixels;  // the picture's pixel bytes; empty: the pattern
    std::vector<uint8_t> m_frame;
};

}  // namespace varnock::sim
