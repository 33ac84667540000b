#pragma once
// One frame as pixels: grey bytes, deep grey levels, or RGB triples; rows
// top first, no padding.
#include "core/pixel_formats.h"

#include <cstdint>
#include <vector>

namespace varnock::core {

struct Picture {
    PictureKind kind = PictureKind::Grey8;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t maxLevel = 255;       // the white of a Grey16 picture: 2^bits - 1
    std::vector<uint8_t> bytes;    // Grey8: a byte a pixel; Rgb: red, green, blue a pixel
    std::vector<uint16_t> levels;  // Grey16: a level a pixel

    // Sizes the buffers for width x height pixels of kind; their memory is
    // kept from frame to frame.
    void reset(PictureKind k, int32_t w, int32_t h, uint16_t max = 255);
    std::size_t pixelCount() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
};

}  // namespace varnock::core
