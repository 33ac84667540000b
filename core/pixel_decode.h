#pragma once
// One frame's pixel bytes as pixels. payload holds N rows of
// frame.rowBytes() bytes one after another, without flags.
#include "core/frame_format.h"
#include "core/picture.h"

#include <cstdint>

namespace varnock::core {

// out becomes M x N pixels of the format's kind: grey8 bytes as they are,
// 16-bit grey as levels clamped to 2^bits - 1, the rest as RGB (YUV by
// BT.601 with Y in 16..235 and U, V in 16..240; mosaics demosaiced).
void decodePixels(const FrameFormat& frame, const uint8_t* payload, Picture& out);

// RGB of one BT.601 studio-range sample, each channel clamped to 0..255.
void yuvToRgb(uint8_t y, uint8_t u, uint8_t v, uint8_t* rgb);

}  // namespace varnock::core
