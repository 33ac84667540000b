#pragma once
// Pixels as a device sends them in a pixel format: the inverse of
// decodePixels() where the format loses nothing.
#include "core/frame_format.h"
#include "core/picture.h"

#include <cstdint>
#include <vector>

namespace varnock::core {

// N rows of frame.rowBytes() bytes, without flags. picture: M x N pixels of
// the format's kind, except that a mosaic takes an RGB picture and keeps the
// colour of each site. Empty when the picture does not fit the frame.
std::vector<uint8_t> encodePixels(const FrameFormat& frame, const Picture& picture);

// Y, U, V of one RGB pixel by BT.601, studio range.
void rgbToYuv(const uint8_t* rgb, uint8_t* y, uint8_t* u, uint8_t* v);

}  // namespace varnock::core
