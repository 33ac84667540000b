/*
 * Checks the numbers and bytes that make up a BMP file before its pixels are written. A display
 * depth picks a bit count, and the bit count together with width and height fixes the colour
 * table, the padded rows, the offsets and the 54 header bytes. Le32 and ExpectedHeader build the
 * expected header on their own, without bmpHeader, so a mistake there cannot hide in both. The
 * tests share no state.
 */
#include "core/bmp_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace varnock::core {
namespace {

TEST(BmpLayout, BitCountLadder)
{
    struct Case {
        int32_t depth;
        uint16_t bits;
    };
    // Up to 24 a depth is rounded up to the next of 1, 4, 8 and 24, so 5 gives 8 and 15 gives 24;
    // zero and negative depths give 1. 65536 leaves 0 in its low half, which is no layout, and so
    // gives 32, not the 1 of a plain 0.
    const Case cases[] = {
        {INT32_MIN, 1}, {0, 1}, {1, 1}, {2, 4}, {4, 4}, {5, 8}, {8, 8}, {15, 24}, {16, 24},
        {24, 24}, {32, 32},
        // Deeper displays without a layout of their own are saved at 32 bits.
        {25, 32}, {30, 32}, {48, 32}, {64, 32}, {INT32_MAX, 32},
        // Above 24 the depth is kept in the 16-bit field: only its low half survives.
        {65536 + 32, 32}, {65536 + 24, 24}, {65536 + 8, 8}, {65536, 32},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bitCountForDepth(c.depth), c.bits) << "depth " << c.depth;
        EXPECT_TRUE(isWritableBitCount(bitCountForDepth(c.depth))) << "depth " << c.depth;
    }
}

TEST(BmpLayout, ColourTableOnlyUpToEightBits)
{
    // The table holds four bytes for each of the 2^bits colours: 2 x 4 = 8, 16 x 4 = 64, 256 x 4 =
    // 1024.
    EXPECT_EQ(colourTableBytes(1), 8u);
    EXPECT_EQ(colourTableBytes(4), 64u);
    EXPECT_EQ(colourTableBytes(8), 1024u);
    EXPECT_EQ(colourTableBytes(16), 0u);
    EXPECT_EQ(colourTableBytes(24), 0u);
    EXPECT_EQ(colourTableBytes(32), 0u);
}

std::vector<uint8_t> Le32(uint32_t v)
{
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

// The whole 54-byte header written out field by field.
std::vector<uint8_t> ExpectedHeader(uint32_t fileSize, uint32_t offBits, uint32_t w, uint32_t h,
                                    uint8_t bits)
{
    std::vector<uint8_t> out = {'B', 'M'};
    auto add = [&out](const std::vector<uint8_t>& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); };
    add(Le32(fileSize));
    add({0, 0, 0, 0});  // reserved words
    add(Le32(offBits));
    add(Le32(40));
    add(Le32(w));
    add(Le32(h));
    add({1, 0});        // planes
    add({bits, 0});     // bit count
    // Six 32-bit fields, which bring the total to 54 bytes.
    add(std::vector<uint8_t>(24, 0));  // compression, image size, resolutions, colours
    return out;
}

TEST(BmpLayout, TenByThreeSizesAndHeaders)
{
    struct Case {
        uint16_t bits;
        uint32_t row, pixels, palette, offBits, fileSize;
    };
    // Rows are rounded up to four bytes: ten pixels at 24 bits take 30 bytes, stored as 32, and
    // three rows give 96. At 1 bit the pixels start at 54 + 8 = 62 and the file ends at 62 + 12 =
    // 74.
    const Case cases[] = {
        {1, 4, 12, 8, 62, 74},
        {4, 8, 24, 64, 118, 142},
        {8, 12, 36, 1024, 54 + 1024, 54 + 1024 + 36},
        {24, 32, 96, 0, 54, 150},
        {32, 40, 120, 0, 54, 174},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits");
        const auto layout = makeBmpLayout(10, 3, c.bits);
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->rowBytes, c.row);
        EXPECT_EQ(layout->pixelBytes, c.pixels);
        EXPECT_EQ(layout->paletteBytes, c.palette);
        EXPECT_EQ(layout->offBits(), c.offBits);
        EXPECT_EQ(layout->fileSize(), c.fileSize);
        const auto header = bmpHeader(*layout);
        EXPECT_EQ(std::vector<uint8_t>(header.begin(), header.end()),
                  ExpectedHeader(c.fileSize, c.offBits, 10, 3, static_cast<uint8_t>(c.bits)));
    }
}

TEST(BmpLayout, HeaderFieldsAreLittleEndianAcrossAllBytes)
{
    // Four different bytes in the width show any swap; one row at 1 bit keeps the file near 2 MB,
    // well inside the size field.
    const auto layout = makeBmpLayout(0x01020304, 1, 1);
    ASSERT_TRUE(layout);
    const auto header = bmpHeader(*layout);
    // Width sits at offset 18 and height at 22, four bytes each.
    EXPECT_EQ(std::vector<uint8_t>(header.begin() + 18, header.begin() + 26),
              (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01, 0x01, 0x00, 0x00, 0x00}));
    const auto size = Le32(layout->fileSize());
    EXPECT_EQ(std::vector<uint8_t>(header.begin() + 2, header.begin() + 6), size);
}

TEST(BmpLayout, RefusesEmptyAndOversizedAreas)
{
    EXPECT_FALSE(makeBmpLayout(0, 3, 24));
    EXPECT_FALSE(makeBmpLayout(10, 0, 24));
    EXPECT_FALSE(makeBmpLayout(-10, 3, 24));
    EXPECT_FALSE(makeBmpLayout(10, -3, 24));
    // 65536 x 16384 x 4 bytes is exactly 2^32: one past what bfSize can hold.
    EXPECT_FALSE(makeBmpLayout(65536, 16384, 32));
    // The product here is just under 2^64, so it overflows signed 64-bit arithmetic and must still
    // be refused.
    EXPECT_FALSE(makeBmpLayout(INT32_MAX, INT32_MAX, 32));
    // One row fewer gives 4294705152 pixel bytes, which with the 54 header bytes still fits in 32
    // bits.
    const auto largest = makeBmpLayout(65536, 16383, 32);
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->fileSize(), 54u + 65536u * 4u * 16383u);
}

}  // namespace
}  // namespace varnock::core
