/*
 * Lays out an 8-bit BMP in one buffer: header, 256 table entries, then the pixel rows. All offsets
 * come from a single BmpLayout, so the parts meet without gaps.
 */
#include "core/bmp_grey.h"

#include "core/bmp_layout.h"

#include <algorithm>

namespace varnock::core {

const std::vector<uint32_t>& bmpGreyPalette()
{
    // Built on the first call, then shared by reference. The multiplication repeats a level in all
    // three channels: 0x80 gives 0x808080.
    static const std::vector<uint32_t> greys = [] {
        std::vector<uint32_t> table(256);
        for (uint32_t i = 0; i < 256; ++i)
            table[i] = i * 0x010101u;
        return table;
    }();
    return greys;
}

std::optional<std::vector<uint8_t>> encodeGreyBmp(const uint8_t* pixels, int32_t width, int32_t height,
                                                  std::size_t stride)
{
    if (pixels == nullptr || width <= 0 || stride < static_cast<std::size_t>(width))
        return std::nullopt;
    // Also refuses a zero or negative height, which the test above leaves out.
    const std::optional<BmpLayout> layout = makeBmpLayout(width, height, 8);
    if (!layout)
        return std::nullopt;

    std::vector<uint8_t> file(layout->fileSize(), 0);  // row padding stays 0
    const auto header = bmpHeader(*layout);
    std::copy(header.begin(), header.end(), file.begin());
    uint8_t* table = file.data() + kBmpHeaderBytes;
    // Each entry is stored as blue, green, red and a zero byte.
    for (uint32_t rgb : bmpGreyPalette()) {
        *table++ = static_cast<uint8_t>(rgb);
        *table++ = static_cast<uint8_t>(rgb >> 8);
        *table++ = static_cast<uint8_t>(rgb >> 16);
        *table++ = 0;
    }
    // File rows run bottom first; a grey level is its own index.
    for (int32_t y = 0; y < height; ++y) {
        // File row 0 takes picture row height - 1.
        const uint8_t* row = pixels + static_cast<std::size_t>(height - 1 - y) * stride;
        std::copy(row, row + width, file.data() + layout->offBits() + static_cast<std::size_t>(y) * layout->rowBytes);
    }
    return file;
}

}  // namespace varnock::core
