/*
 * Checks the bytes encodeBmp produces and the palette lookup behind the indexed depths. One small
 * picture from TestPicture goes through each supported depth, and its rows, colour table and
 * padding are compared with values worked out by hand. Unsupported depths, malformed input and
 * oversized pictures must come back with ok false and a matching error kind. The palette tests
 * then call bmpPalette and nearestPaletteIndex directly, including ties and repeated colours.
 */
#include "core/bmp_encode.h"
#include "core/bmp_palette.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

namespace varnock::core {

// What a failed encoding says in a failed assertion.
std::ostream& operator<<(std::ostream& out, const BmpError& error)
{
    // Argument-dependent lookup finds this operator in the namespace of BmpError; inside the
    // unnamed namespace below, gtest's own streaming code would miss it.
    return out << "error kind " << static_cast<int>(error.kind) << " (" << error.bitCount << " bits, "
               << error.width << " x " << error.height << ")";
}

namespace {

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;

// 10 x 3 with a stride of 12: top row white then red, a grey middle row, a
// bottom row alternating black and white. The two spare values per row must
// never reach the file.
std::vector<uint32_t> TestPicture()
{
    // The fill colour stays only in the two spare values of each row, so a wrong stride would
    // bring it into the encoded rows.
    std::vector<uint32_t> pixels(12 * 3, 0xFF123456);
    for (int x = 0; x < 10; ++x) {
        pixels[x] = x == 0 ? kWhite : kRed;
        // Multiplication binds before the OR, so x = 9 gives 0xFF999999, the grey that the direct
        // colour test looks for.
        pixels[12 + x] = 0xFF000000u | 0x111111u * static_cast<uint32_t>(x);
        pixels[24 + x] = x % 2 ? kWhite : kBlack;
    }
    pixels[1] = 0x00FF0000;  // alpha is not part of the colour
    return pixels;
}

using Bytes = std::vector<uint8_t>;

TEST(BmpEncode, RowsBottomFirstPackedAndPadded)
{
    struct Case {
        uint16_t bits;
        Bytes bottomRow, topRow;  // whole rows of R bytes as stored
    };
    // At 1 bit the bottom row 0101010101 packs from the high bit down into 0x55 0x40, then pads to
    // 4 bytes. At 4 bits the first pixel takes the high nibble: white 15 and red 9 make 0xF9, and
    // 5 bytes pad to 8.
    const Case cases[] = {
        {1, {0x55, 0x40, 0, 0}, {0x80, 0x00, 0, 0}},  // red is nearer black than white
        {4, {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0, 0, 0}, {0xF9, 0x99, 0x99, 0x99, 0x99, 0, 0, 0}},
        // Pure red is in the cube too; the lower index of the 16 colours wins.
        {8, {0, 15, 0, 15, 0, 15, 0, 15, 0, 15, 0, 0}, {15, 9, 9, 9, 9, 9, 9, 9, 9, 9, 0, 0}},
    };
    const auto pixels = TestPicture();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits");
        const BmpEncoding bmp = encodeBmp(pixels.data(), 10, 3, 12, c.bits);
        ASSERT_TRUE(bmp.ok) << bmp.error;
        // Each table entry takes four bytes, so 4 bits give 4 << 4 = 64 and the rows start at 118.
        const size_t table = 4u << c.bits;
        const size_t row = c.bottomRow.size();
        ASSERT_EQ(bmp.bytes.size(), 54 + table + 3 * row);
        const uint8_t* rows = bmp.bytes.data() + 54 + table;
        EXPECT_EQ(Bytes(rows, rows + row), c.bottomRow);
        EXPECT_EQ(Bytes(rows + 2 * row, rows + 3 * row), c.topRow);
    }
}

TEST(BmpEncode, DirectColourIsBlueGreenRed)
{
    const auto pixels = TestPicture();
    for (uint16_t bits : {24, 32}) {
        SCOPED_TRACE(testing::Message() << bits << " bits");
        const BmpEncoding bmp = encodeBmp(pixels.data(), 10, 3, 12, bits);
        ASSERT_TRUE(bmp.ok) << bmp.error;
        const size_t step = bits / 8;
        // Ten pixels take 30 bytes at 24 bits, padded to 32; at 32 bits they take 40, already a
        // multiple of 4.
        const size_t row = bits == 24 ? 32 : 40;
        ASSERT_EQ(bmp.bytes.size(), 54 + 3 * row);
        const uint8_t* bottom = bmp.bytes.data() + 54;
        const uint8_t* middle = bottom + row;
        const uint8_t* top = bottom + 2 * row;
        // The fourth byte at 32 bits is 0 although the source alpha is 0xFF: alpha is dropped, not
        // copied.
        const Bytes black = bits == 24 ? Bytes{0, 0, 0} : Bytes{0, 0, 0, 0};
        const Bytes white = bits == 24 ? Bytes{255, 255, 255} : Bytes{255, 255, 255, 0};
        const Bytes red = bits == 24 ? Bytes{0, 0, 255} : Bytes{0, 0, 255, 0};
        EXPECT_EQ(Bytes(bottom, bottom + step), black);
        EXPECT_EQ(Bytes(bottom + step, bottom + 2 * step), white);
        EXPECT_EQ(Bytes(top, top + step), white);
        EXPECT_EQ(Bytes(top + step, top + 2 * step), red);
        EXPECT_EQ(Bytes(middle + 9 * step, middle + 9 * step + 3), (Bytes{0x99, 0x99, 0x99}));
        if (bits == 24) {
            // Bytes 30 and 31 pad the row and must be zero.
            EXPECT_EQ(Bytes(bottom + 30, bottom + 32), (Bytes{0, 0}));
        }
    }
}

TEST(BmpEncode, ColourTableIsThePaletteInBlueGreenRedOrder)
{
    const auto pixels = TestPicture();
    for (uint16_t bits : {1, 4, 8}) {
        SCOPED_TRACE(testing::Message() << bits << " bits");
        const BmpEncoding bmp = encodeBmp(pixels.data(), 10, 3, 12, bits);
        ASSERT_TRUE(bmp.ok) << bmp.error;
        const auto& palette = bmpPalette(bits);
        ASSERT_EQ(palette.size(), size_t{1} << bits);
        for (size_t i = 0; i < palette.size(); ++i) {
            const uint8_t* entry = bmp.bytes.data() + 54 + 4 * i;
            // Palette values hold red in bits 16 to 23 and blue in the lowest byte, so writing the
            // low byte first gives the file's order; the fourth byte stays 0.
            EXPECT_EQ(Bytes(entry, entry + 4),
                      (Bytes{uint8_t(palette[i]), uint8_t(palette[i] >> 8), uint8_t(palette[i] >> 16), 0}))
                << "entry " << i;
        }
    }
}

TEST(BmpEncode, RefusesDepthsItCannotWrite)
{
    const auto pixels = TestPicture();
    for (uint16_t bits : {0, 2, 15, 16, 25, 30, 48, 64}) {
        const BmpEncoding bmp = encodeBmp(pixels.data(), 10, 3, 12, bits);
        EXPECT_FALSE(bmp.ok) << bits;
        EXPECT_TRUE(bmp.bytes.empty()) << bits;
        EXPECT_EQ(bmp.error.kind, BmpError::Kind::UnsupportedDepth) << bits;
        // The error repeats the depth asked for, so a caller can name it in a message.
        EXPECT_EQ(bmp.error.bitCount, bits);
    }
}

TEST(BmpEncode, RefusesEmptyOrMalformedInput)
{
    const auto pixels = TestPicture();
    for (const BmpEncoding& empty :
         {encodeBmp(pixels.data(), 0, 3, 12, 24), encodeBmp(pixels.data(), 10, 0, 12, 24),
          encodeBmp(pixels.data(), -1, 3, 12, 24), encodeBmp(nullptr, 10, 3, 12, 24),
          encodeBmp(pixels.data(), 10, 3, 9, 24)}) {  // the last: rows would overlap
        EXPECT_FALSE(empty.ok);
        EXPECT_EQ(empty.error.kind, BmpError::Kind::EmptyPicture);
    }
    // 65536 x 16384 x 4 bytes is exactly 2^32, one more than a 32-bit size field holds even before
    // the headers. The buffer has only 36 values, so the refusal must come before any pixel is
    // read.
    const BmpEncoding huge = encodeBmp(pixels.data(), 65536, 16384, 65536, 32);
    EXPECT_FALSE(huge.ok);
    EXPECT_EQ(huge.error.kind, BmpError::Kind::TooLarge);
    EXPECT_EQ(huge.error.width, 65536);
    EXPECT_EQ(huge.error.height, 16384);
}

TEST(BmpPalette, EveryEntryFindsItsOwnColour)
{
    // The cube has eight corners whose colours are already among the first 16 entries, which
    // leaves 256 - 8 = 248.
    const size_t distinct[] = {2, 16, 248};  // 8 bits: the cube's corners repeat the 16 colours
    const uint16_t bitCounts[] = {1, 4, 8};
    for (int k = 0; k < 3; ++k) {
        const auto& palette = bmpPalette(bitCounts[k]);
        ASSERT_EQ(palette.size(), size_t{1} << bitCounts[k]);
        EXPECT_EQ(std::set<uint32_t>(palette.begin(), palette.end()).size(), distinct[k]);
        for (size_t i = 0; i < palette.size(); ++i) {
            const uint8_t found = nearestPaletteIndex(palette, 0xFF000000u | palette[i]);
            EXPECT_EQ(palette[found], palette[i]) << bitCounts[k] << " bits, entry " << i;
            // A repeated colour must resolve to its first entry, so the index found may be lower
            // than i but not higher. The alpha set in the query must not affect the match.
            EXPECT_LE(found, i);
        }
    }
    EXPECT_TRUE(bmpPalette(24).empty());
    EXPECT_TRUE(bmpPalette(32).empty());
}

TEST(BmpPalette, NearestBySquaredDistance)
{
    struct Case {
        uint16_t bits;
        uint32_t rgb;
        uint8_t index;
    };
    // At 1 bit, 0xFF0000 is 255² from black but 2 x 255² from white, so it turns black; 0xFFFF00
    // is the reverse. At 4 bits, 0xA0A0A0 lies 32 per channel from both 0x808080 (index 8) and
    // 0xC0C0C0 (index 7), so 7 wins, and one step darker gives 8. The cube starts at 16 and counts
    // red in 36s, green in 6s and blue in ones, so 0x330066 is 54.
    const Case cases[] = {
        {1, 0x7F7F7F, 0}, {1, 0x808080, 1}, {1, 0xFF0000, 0}, {1, 0xFFFF00, 1},
        {4, 0x7F7F7F, 8}, {4, 0x9F9F9F, 8}, {4, 0xA0A0A0, 7} /* a tie: the lower index */, {4, 0xA1A1A1, 7}, {4, 0xF00000, 9}, {4, 0x600000, 1},
        {4, 0x3F0000, 0},
        {8, 0x060606, 232}, {8, 0x0B0B0B, 232}, {8, 0x0C0C0C, 233}, {8, 0xEDEDED, 255},
        {8, 0x330066, 16 + 1 * 36 + 0 * 6 + 2}, {8, 0x818181, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nearestPaletteIndex(bmpPalette(c.bits), c.rgb), c.index)
            << c.bits << " bits, " << std::hex << c.rgb;
}

}  // namespace
}  // namespace varnock::core
