/*
 * Works out the sizes of an uncompressed BMP and writes its headers byte by byte. makeBmpLayout is
 * the gate: a layout it returns has sums that fit 32 bits, so offBits() and fileSize() cannot
 * wrap. bmpHeader then reads those sums and places bmpInfoHeader's bytes after the file header.
 */
#include "core/bmp_layout.h"

#include <algorithm>
#include <limits>

namespace varnock::core {

bool isWritableBitCount(uint16_t bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24 || bitCount == 32;
}

uint16_t bitCountForDepth(int32_t depth)
{
    if (depth <= 1)
        return 1;
    if (depth <= 4)
        return 4;
    if (depth <= 8)
        return 8;
    if (depth <= 24)
        return 24;
    // The cast keeps the low 16 bits, so a depth of 65560 becomes 24.
    const auto bitCount = static_cast<uint16_t>(depth);
    return isWritableBitCount(bitCount) ? bitCount : 32;
}

uint32_t colourTableBytes(uint16_t bitCount)
{
    // 1, 4 and 8 bits give 8, 64 and 1024 bytes.
    return bitCount <= 8 ? 4u << bitCount : 0u;
}

std::optional<BmpLayout> makeBmpLayout(int32_t width, int32_t height, uint16_t bitCount)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    // In 64 bits so a huge area is refused instead of wrapping into a short file.
    const uint64_t row = (static_cast<uint64_t>(width) * bitCount + 31u) / 32u * 4u;
    // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, so 16 bytes. Up to 32 bits per
    // pixel this product stays below 2^64.
    const uint64_t pixels = row * static_cast<uint64_t>(height);
    const uint32_t palette = colourTableBytes(bitCount);
    if (kBmpHeaderBytes + palette + pixels > std::numeric_limits<uint32_t>::max())
        return std::nullopt;

    BmpLayout layout;
    layout.width = width;
    layout.height = height;
    layout.bitCount = bitCount;
    layout.paletteBytes = palette;
    // Nothing is lost in the cut: height is at least 1, so row is no larger than pixels, which
    // passed the limit.
    layout.rowBytes = static_cast<uint32_t>(row);
    layout.pixelBytes = static_cast<uint32_t>(pixels);
    return layout;
}

namespace {

// Shifting gives little-endian bytes on any host.
void Put16(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value)
{
    Put16(at, value);
    Put16(at + 2, value >> 16);
}

}  // namespace

std::array<uint8_t, kBmpInfoHeaderBytes> bmpInfoHeader(int32_t width, int32_t height, uint16_t bitCount,
                                                      uint32_t imageBytes)
{
    std::array<uint8_t, kBmpInfoHeaderBytes> header{};  // every field not set below is 0
    uint8_t* h = header.data();
    Put32(h, kBmpInfoHeaderBytes);
    Put32(h + 4, static_cast<uint32_t>(width));
    // In a BMP a positive height means the rows run bottom first.
    Put32(h + 8, static_cast<uint32_t>(height));
    Put16(h + 12, 1);
    Put16(h + 14, bitCount);
    Put32(h + 20, imageBytes);
    return header;
}

std::array<uint8_t, kBmpHeaderBytes> bmpHeader(const BmpLayout& layout, uint32_t imageBytes)
{
    std::array<uint8_t, kBmpHeaderBytes> header{};  // every field not set below is 0
    uint8_t* h = header.data();
    h[0] = 'B';
    h[1] = 'M';
    Put32(h + 2, layout.fileSize());
    Put32(h + 10, layout.offBits());
    const auto info = bmpInfoHeader(layout.width, layout.height, layout.bitCount, imageBytes);
    std::copy(info.begin(), info.end(), h + kBmpFileHeaderBytes);
    return header;
}

}  // namespace varnock::core
