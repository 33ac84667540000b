/*
 * Builds a whole BMP file in memory: header, colour table, then the rows, at offsets taken from
 * one layout. Arguments are checked first, and a refusal returns an error with no bytes. Depths up
 * to 8 bits store palette indices through a finder shared by all rows; deeper ones store the
 * colour bytes themselves.
 */
#include "core/bmp_encode.h"

#include "core/bmp_layout.h"
#include "core/bmp_palette.h"

#include <algorithm>
#include <unordered_map>

namespace varnock::core {

namespace {

BmpEncoding Failure(BmpError error)
{
    BmpEncoding result;
    result.error = error;
    return result;
}

// Entries are stored blue, green, red, then a zero byte, which is the value's low byte first:
// 0x112233 becomes 33 22 11 00.
void PutColourTable(const std::vector<uint32_t>& palette, uint8_t* out)
{
    for (uint32_t rgb : palette) {
        *out++ = static_cast<uint8_t>(rgb);
        *out++ = static_cast<uint8_t>(rgb >> 8);
        *out++ = static_cast<uint8_t>(rgb >> 16);
        *out++ = 0;
    }
}

// Pictures repeat few colours (a grey frame has at most 256), so against the
// 256-entry table each colour is searched once; the short tables are quicker
// to search than to look up.
class IndexFinder {
public:
    // Keeps a reference, so the palette must outlive the finder.
    explicit IndexFinder(const std::vector<uint32_t>& palette) : m_palette(palette) {}

    uint8_t operator()(uint32_t rgb)
    {
        if (m_palette.size() < 256)
            return nearestPaletteIndex(m_palette, rgb);
        auto found = m_known.find(rgb);
        if (found == m_known.end())
            found = m_known.emplace(rgb, nearestPaletteIndex(m_palette, rgb)).first;
        return found->second;
    }

private:
    const std::vector<uint32_t>& m_palette;
    std::unordered_map<uint32_t, uint8_t> m_known;
};

// Index rows: leftmost pixel in the high bits.
void PutIndexedRow(const uint32_t* row, int32_t width, uint16_t bitCount, IndexFinder& indexOf, uint8_t* out)
{
    const unsigned perByte = 8u / bitCount;
    for (int32_t x = 0; x < width; ++x) {
        // The top byte is masked off so that pixels differing only there count as one colour in
        // the finder's map.
        const uint8_t index = indexOf(row[x] & 0xFFFFFFu);
        const unsigned slot = static_cast<unsigned>(x) % perByte;
        const unsigned shift = 8u - bitCount * (slot + 1u);
        // OR fills a byte slot by slot, which relies on the buffer starting at zero. At 4 bits a
        // byte holds 2 pixels: x = 2 goes to byte 1 shifted by 4, x = 3 to the same byte shifted
        // by 0.
        out[static_cast<unsigned>(x) / perByte] |= static_cast<uint8_t>(index << shift);
    }
}

void PutDirectRow(const uint32_t* row, int32_t width, uint16_t bitCount, uint8_t* out)
{
    for (int32_t x = 0; x < width; ++x) {
        const uint32_t argb = row[x];
        *out++ = static_cast<uint8_t>(argb);
        *out++ = static_cast<uint8_t>(argb >> 8);
        *out++ = static_cast<uint8_t>(argb >> 16);
        // At 32 bits the fourth byte is written as 0 and the source's top byte is dropped.
        if (bitCount == 32)
            *out++ = 0;
    }
}

}  // namespace

BmpEncoding encodeBmp(const uint32_t* pixels, int32_t width, int32_t height, size_t stride,
                      uint16_t bitCount)
{
    if (!isWritableBitCount(bitCount))
        return Failure({BmpError::Kind::UnsupportedDepth, bitCount, 0, 0});
    // The stride counts pixels, not bytes, and may exceed the width; the surplus at the end of
    // each source row is never read.
    if (width <= 0 || height <= 0 || pixels == nullptr || stride < static_cast<size_t>(width))
        return Failure({BmpError::Kind::EmptyPicture, 0, 0, 0});
    const std::optional<BmpLayout> layout = makeBmpLayout(width, height, bitCount);
    if (!layout)
        return Failure({BmpError::Kind::TooLarge, 0, width, height});

    BmpEncoding result;
    result.bytes.assign(layout->fileSize(), 0);  // padding and reserved bytes stay 0
    uint8_t* file = result.bytes.data();
    const auto header = bmpHeader(*layout);
    std::copy(header.begin(), header.end(), file);

    const std::vector<uint32_t>& palette = bmpPalette(bitCount);
    PutColourTable(palette, file + kBmpHeaderBytes);
    // One finder serves the whole picture, so a colour met in one row is already known in the
    // next.
    IndexFinder indexOf(palette);
    for (int32_t y = 0; y < height; ++y) {
        // File rows run bottom first.
        const uint32_t* row = pixels + static_cast<size_t>(height - 1 - y) * stride;
        // Stepping by rowBytes, not by the bytes written, leaves each row's padding untouched.
        uint8_t* out = file + layout->offBits() + static_cast<size_t>(y) * layout->rowBytes;
        if (bitCount <= 8)
            PutIndexedRow(row, width, bitCount, indexOf, out);
        else
            PutDirectRow(row, width, bitCount, out);
    }
    result.ok = true;
    return result;
}

}  // namespace varnock::core
