#pragma once
// Bayer mosaics into RGB, bilinearly: each pixel keeps its own colour, and
// each missing colour is the mean of that colour's sites among its eight
// neighbours inside the frame (rounded half up). Inside the frame that is
// the usual bilinear rule; at the edges only what exists counts, and a
// colour with no site in reach (a frame one pixel wide or high) is 0.
#include "core/frame_format.h"

#include <cstdint>

namespace varnock::core {

// The colour (0 red, 1 green, 2 blue) of the site at (x, y) in mosaic.
int bayerSite(PixelFormat mosaic, int32_t x, int32_t y);

// in: width x height bytes; rgb: 3 bytes a pixel.
void demosaic(PixelFormat mosaic, const uint8_t* in, int32_t width, int32_t height, uint8_t* rgb);

}  // namespace varnock::core
