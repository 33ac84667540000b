#pragma once
// Sizes and header of an uncompressed BMP file: a 14-byte file header, a
// 40-byte info header, the colour table (P bytes) and the pixel rows (S bytes).
#include <array>
#include <cstdint>
#include <optional>

namespace varnock::core {

constexpr uint32_t kBmpFileHeaderBytes = 14;
constexpr uint32_t kBmpInfoHeaderBytes = 40;
constexpr uint32_t kBmpHeaderBytes = kBmpFileHeaderBytes + kBmpInfoHeaderBytes;

// Whether pixel rows of B bits can be written: 1, 4, 8, 24 or 32.
bool isWritableBitCount(uint16_t bitCount);

// Bits per pixel of the file for display depth D: <=1 -> 1, <=4 -> 4, <=8 -> 8,
// <=24 -> 24, above that D itself cut to the 16-bit field it is stored in.
// A deeper display whose depth gives no writable count (30 or 48 bits) is
// saved at 32 bits rather than not at all.
uint16_t bitCountForDepth(int32_t depth);

// Colour-table bytes P: 4 x 2^B up to 8 bits, none above.
uint32_t colourTableBytes(uint16_t bitCount);

struct BmpLayout {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitCount = 0;
    uint32_t paletteBytes = 0;  // P
    uint32_t rowBytes = 0;      // R = ((w x B + 31) / 32) x 4
    uint32_t pixelBytes = 0;    // S = R x h

    uint32_t offBits() const { return kBmpHeaderBytes + paletteBytes; }
    uint32_t fileSize() const { return kBmpHeaderBytes + paletteBytes + pixelBytes; }
};

// The layout of a w x h file at B bits; none when w or h is not positive or the
// file would not fit the 32-bit size field.
std::optional<BmpLayout> makeBmpLayout(int32_t width, int32_t height, uint16_t bitCount);

// The 40-byte info header, little-endian: 40, w, h, 1 plane, B, BI_RGB, the
// image size, then four zeros (no resolution; the whole colour table used).
// An image size of 0 is allowed for uncompressed rows; icons state theirs.
std::array<uint8_t, kBmpInfoHeaderBytes> bmpInfoHeader(int32_t width, int32_t height, uint16_t bitCount,
                                                      uint32_t imageBytes = 0);

// The 54 header bytes of a file: "BM", bfSize, two reserved words, bfOffBits;
// then bmpInfoHeader() of the layout with the given image size.
std::array<uint8_t, kBmpHeaderBytes> bmpHeader(const BmpLayout& layout, uint32_t imageBytes = 0);

}  // namespace varnock::core
