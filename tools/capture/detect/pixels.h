#pragma once
// Whether a pixel is one byte or two, and how two are laid out, told from
// how smooth each byte of a pixel is along a row: a picture's neighbouring
// pixels are alike, so the byte that carries the high bits changes slowly
// while the low byte of a 16-bit grey pixel looks like noise, and RGB565's
// low byte still holds a smooth blue in its low five bits. Standard library only.
#include "core/frame_format.h"

#include <cstdint>
#include <string>
#include <vector>

namespace varnock::capture::detect {

struct PixelLayout {
    // grey8, grey16le/be or rgb565le/be; the byte order as read from where
    // the bytes given start (a start inside a pixel turns it round).
    core::PixelFormat format = core::PixelFormat::Grey8;
    bool sure = false;        // the statistics are clear
    bool doubled = false;     // each pair's bytes equal: 16-bit grey, or a picture doubled in width
    std::string why;          // one phrase of evidence
};

// bytes: pixel bytes only (no flags), starting on any byte.
PixelLayout pixelLayout(const std::vector<uint8_t>& bytes);

// For pixels whose two bytes both change smoothly along the row (a ramp in
// RGB565), which pixelLayout takes for one byte a pixel: two-byte pixels when
// neighbouring bytes are far less alike than bytes two apart; the high byte
// is the one whose top bits change slowest. Grey8 when not so.
PixelLayout pairedBytes(const std::vector<uint8_t>& bytes);

// Two bytes a pixel taken as known (a flag's value among the pixel bytes of
// the custom protocol, which one-byte pixels never carry): the high byte is
// the smoother one. Never sure; Grey8 when neither byte is clearly smoother.
PixelLayout twoBytePixels(const std::vector<uint8_t>& bytes);

// Whether a pixel's first byte is its high one: the big-endian formats.
bool highByteFirst(core::PixelFormat format);

// The same pixels with their two bytes the other way round; one-byte
// formats stay as they are.
core::PixelFormat otherByteOrder(core::PixelFormat format);

}  // namespace varnock::capture::detect
