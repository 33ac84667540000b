#pragma once
// Where the rasteriser puts its pixels: the picture area, in its own
// coordinates (origin top-left, x right, y down), grey level 0..255.
// Whatever falls outside the area is dropped.
#include <cstddef>
#include <cstdint>

namespace varnock::core {

class PixelSink {
public:
    virtual ~PixelSink() = default;

    // One pixel; outside the area it is dropped.
    virtual void SetPixel(int32_t x, int32_t y, uint8_t v) = 0;

    // One s x s block of grey v with its top-left corner at (x, y). The origin
    // is 64-bit: a column or row times the scale does not fit 32 bits. The
    // default sets the pixels one by one, column by column; a fast sink clips
    // the whole block at once.
    virtual void FillBlock(int64_t x, int64_t y, uint8_t s, uint8_t v);

    // count blocks side by side in one row of blocks: the i-th has its corner
    // at (x + i * s, y) and the grey values[i]. The default calls FillBlock
    // for each; a fast sink skips what lies outside without touching it.
    virtual void FillBlockRow(int64_t x, int64_t y, uint8_t s, const uint8_t* values,
                              std::size_t count);
};

}  // namespace varnock::core
