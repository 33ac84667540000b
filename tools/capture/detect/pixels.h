#pragma once
// Whether a pixel is one byte or two, and how two are laid out, told from
// how smooth each byte of a pixel is along a row: a picture's neighbouring
// pixels are alike, so the byte that carries the high bits changes slowly
// while the low byte of a 16-bit grey pixel looks like noise, and RGB565's
// low byte still holds a smooth blue in its low five bits. Standard library only.
#include <cstdint>
#include <string>
#include <vector>

namespace varnock::capture::detect {

enum class PixelKind { Grey8, Grey16, Rgb565 };

struct PixelLayout {
    PixelKind kind = PixelKind::Grey8;
    // For two-byte pixels: the byte at even offsets (from where the bytes
    // given start) is the high one.
    bool highFirst = false;
    bool sure = false;        // the statistics are clear
    bool doubled = false;     // each pair's bytes equal: 16-bit grey, or a picture doubled in width
    std::string why;          // one phrase of evidence
};

// bytes: pixel bytes only (no flags), starting on any byte.
PixelLayout pixelLayout(const std::vector<uint8_t>& bytes);

// The --pixels word: grey8, grey16le, grey16be, rgb565le, rgb565be.
std::string pixelsWord(PixelKind kind, bool littleEndian);

}  // namespace varnock::capture::detect
