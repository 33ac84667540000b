// Known bytes to known pixels for each pixel format, worked out from the
// formats' definitions: byte orders, the 5-6-5 bit fields widened by
// repeating their top bits, BT.601 studio range, and the Bayer layouts with
// their edges.
#include "core/bayer.h"
#include "core/pixel_decode.h"
#include "core/pixel_encode.h"
#include "core/pixel_formats.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace varnock::core {
namespace {

using Bytes = std::vector<uint8_t>;
using Levels = std::vector<uint16_t>;

// The protocol keeps its default, under which rows carry no flag byte. bits matters to the deep
// grey cases, which pass their own depth.
FrameFormat frameOf(PixelFormat pixels, int32_t cols, int32_t rows, int32_t bits = 16)
{
    FrameFormat f;
    f.cols = cols;
    f.rows = rows;
    f.pixels = pixels;
    f.bits = bits;
    return f;
}

// decodePixels gets a pointer without a length and takes the size from the frame, so a payload
// must hold exactly rowBytes() x rows bytes. The check points to a case whose bytes were
// miscounted.
Picture decoded(const FrameFormat& f, const Bytes& payload)
{
    EXPECT_EQ(payload.size(), f.rowBytes() * static_cast<uint64_t>(f.rows));
    Picture p;
    decodePixels(f, payload.data(), p);
    return p;
}

TEST(PixelFormats, EveryWordNamesItsFormatOnce)
{
    std::size_t count = 0;
    const PixelFormatInfo* table = pixelFormatTable(&count);
    // A new format has to raise this count. The test stops here on a mismatch, before the table is
    // indexed.
    ASSERT_EQ(count, 13u);
    EXPECT_STREQ(table[0].word, "grey8") << "the default comes first";
    std::set<std::string> words;
    for (std::size_t i = 0; i < count; ++i) {
        // insert reports false for a word already in the set, which catches two formats sharing
        // one word.
        EXPECT_TRUE(words.insert(table[i].word).second) << table[i].word;
        EXPECT_EQ(pixelFormatFromWord(table[i].word), table[i].format);
        // Each word must also appear in the listing text, so a format cannot be added to the table
        // and left out there.
        EXPECT_NE(pixelFormatLines(2).find(table[i].word), std::string::npos);
    }
    EXPECT_EQ(pixelFormatFromWord("GREY8"), std::nullopt);
    EXPECT_EQ(pixelFormatFromWord("rgb565"), std::nullopt) << "the byte order is part of the word";
}

TEST(PixelFormats, RowBytesAndWireSizeCountPixels)
{
    // Five pixels a row make the bytes per pixel easy to read off: 5, 10 or 15 for one, two or
    // three. Yuyv counts two bytes a pixel even at this odd width; refusing the width is left to
    // oddColsRefusal.
    const struct {
        PixelFormat pixels;
        uint64_t row;
    } cases[] = {{PixelFormat::Grey8, 5},    {PixelFormat::Grey16Be, 10}, {PixelFormat::Rgb565Le, 10},
                 {PixelFormat::Rgb888, 15},  {PixelFormat::Bgr888, 15},   {PixelFormat::Yuyv, 10},
                 {PixelFormat::BayerGbrg, 5}};
    for (const auto& c : cases) {
        FrameFormat f = frameOf(c.pixels, 5, 3);
        EXPECT_EQ(f.rowBytes(), c.row);
        EXPECT_EQ(f.wireSize(), 3 * c.row);
        f.protocol = Protocol::Custom;
        EXPECT_EQ(f.wireSize(), 3 * (c.row + 1)) << "one flag a row";
        // True where a pixel takes more than one byte: Grey16Be has 10 bytes a row, while Grey8
        // and the mosaics have 5 and expect false.
        EXPECT_EQ(f.flagOnlyAtRowStart(), c.row > 5);
    }
}

TEST(PixelFormats, OddWidthIsRefusedOnlyWherePixelsComeInPairs)
{
    for (const PixelFormat p : {PixelFormat::Yuyv, PixelFormat::Uyvy}) {
        // An empty string means the width is accepted.
        EXPECT_EQ(oddColsRefusal(frameOf(p, 4, 3)), "");
        const std::string refusal = oddColsRefusal(frameOf(p, 5, 3));
        EXPECT_NE(refusal.find("--cols 5"), std::string::npos) << refusal;
        // The refusal must stay on one line.
        EXPECT_EQ(refusal.find('\n'), std::string::npos);
    }
    // Rgb565Le also has two bytes a pixel, but each pixel is complete by itself, so an odd width
    // is fine.
    EXPECT_EQ(oddColsRefusal(frameOf(PixelFormat::Rgb565Le, 5, 3)), "");
}

TEST(PixelFormats, DeepGreyKeepsItsLevelsInEitherByteOrder)
{
    // Levels above the depth are clamped, not masked: at 10 bits 0xFFFF becomes 1023, and at 12
    // bits 0x1000 becomes 4095, where masking would give 0. The last case shows that a wrong byte
    // order is not detected; it just yields other levels, 0x3412 for 0x1234.
    const struct {
        const char* name;
        PixelFormat pixels;
        int32_t bits;
        Bytes payload;
        Levels levels;
    } cases[] = {
        {"le, 16 bits", PixelFormat::Grey16Le, 16, {0x34, 0x12, 0xFF, 0xFF, 0x00, 0x00}, {0x1234, 0xFFFF, 0}},
        {"be, 16 bits", PixelFormat::Grey16Be, 16, {0x12, 0x34, 0xFF, 0xFF, 0x00, 0x01}, {0x1234, 0xFFFF, 1}},
        {"le, 12 bits: above 4095 is clamped", PixelFormat::Grey16Le, 12, {0xFF, 0x0F, 0x00, 0x10, 0x01, 0x00},
         {4095, 4095, 1}},
        {"be, 10 bits", PixelFormat::Grey16Be, 10, {0x03, 0xFF, 0x02, 0x00, 0xFF, 0xFF}, {1023, 512, 1023}},
        {"the byte-order trap: le bytes read as be", PixelFormat::Grey16Be, 16, {0x34, 0x12, 0x01, 0x00, 0, 0},
         {0x3412, 0x0100, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture p = decoded(frameOf(c.pixels, 3, 1, c.bits), c.payload);
        EXPECT_EQ(p.kind, PictureKind::Grey16);
        // The top level follows from the depth, not from the pixels present: 12 bits give 4095
        // even in a dark frame.
        EXPECT_EQ(p.maxLevel, (1u << c.bits) - 1);
        EXPECT_EQ(p.levels, c.levels);
    }
}

TEST(PixelFormats, ColourBytesBecomeKnownRgb)
{
    // In the YUV formats four bytes make two pixels that share one U and one V. Yuyv sends Y, U,
    // Y, V and Uyvy sends U, Y, V, Y, so both pixels of a pair get the same tint and differ in
    // brightness alone.
    const struct {
        const char* name;
        PixelFormat pixels;
        int32_t cols;
        Bytes payload;
        Bytes rgb;
    } cases[] = {
        // 0xF800 red, 0x07E0 green, 0x001F blue; 0x8410 is 16, 32, 16 widened
        // as 16 << 3 | 16 >> 2 = 132 and 32 << 2 | 32 >> 4 = 130.
        {"rgb565le", PixelFormat::Rgb565Le, 4, {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x10, 0x84},
         {255, 0, 0, 0, 255, 0, 0, 0, 255, 132, 130, 132}},
        {"rgb565be", PixelFormat::Rgb565Be, 4, {0xF8, 0x00, 0x07, 0xE0, 0x00, 0x1F, 0x84, 0x10},
         {255, 0, 0, 0, 255, 0, 0, 0, 255, 132, 130, 132}},
        // Red sent low byte first and read high byte first is 0x00F8: no red,
        // green 7 (28), blue 24 (198): a blue tint where red should be.
        {"the byte-order trap: rgb565le red read as rgb565be", PixelFormat::Rgb565Be, 1, {0x00, 0xF8},
         {0, 28, 198}},
        {"rgb565le white and black", PixelFormat::Rgb565Le, 2, {0xFF, 0xFF, 0x00, 0x00}, {255, 255, 255, 0, 0, 0}},
        {"rgb888", PixelFormat::Rgb888, 2, {1, 2, 3, 250, 251, 252}, {1, 2, 3, 250, 251, 252}},
        {"bgr888", PixelFormat::Bgr888, 2, {1, 2, 3, 250, 251, 252}, {3, 2, 1, 252, 251, 250}},
        // BT.601 studio range: Y 16 black, 235 white, U = V = 128 no colour;
        // red is Y 81, U 90, V 240; Y 126 is 110 * 255 / 219 = 128.
        {"yuyv black and white", PixelFormat::Yuyv, 2, {16, 128, 235, 128}, {0, 0, 0, 255, 255, 255}},
        {"yuyv red pair, then mid grey", PixelFormat::Yuyv, 4, {81, 90, 81, 240, 126, 128, 126, 128},
         {255, 0, 0, 255, 0, 0, 128, 128, 128, 128, 128, 128}},
        {"uyvy black and white", PixelFormat::Uyvy, 2, {128, 16, 128, 235}, {0, 0, 0, 255, 255, 255}},
        {"uyvy red pair", PixelFormat::Uyvy, 2, {90, 81, 240, 81}, {255, 0, 0, 255, 0, 0}},
        // U 16, Y 128, V 235: R = 1.164 * 112 + 1.596 * 107 (past 255), G = 130.4
        // + 0.391 * 112 - 0.813 * 107 = 87, B below 0: orange where grey was.
        {"yuyv bytes read as uyvy: luma taken for chroma", PixelFormat::Uyvy, 2, {16, 128, 235, 128},
         {255, 87, 0, 255, 87, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture p = decoded(frameOf(c.pixels, c.cols, 1), c.payload);
        // Whatever the wire format, colour ends up as three bytes a pixel in the order red, green,
        // blue.
        EXPECT_EQ(p.kind, PictureKind::Rgb);
        EXPECT_EQ(p.bytes, c.rgb);
    }
}

// A mosaic of one flat colour written from the layout's name: R sites 200,
// G sites 100, B sites 40. Every pixel, edges and corners too, is that colour.
TEST(PixelFormats, MosaicsPutEachColourOnItsSites)
{
    // The four letters are indexed by (y % 2) * 2 + x % 2, so pixel (3, 1) takes letter 3, the
    // bottom-right one.
    const struct {
        PixelFormat pixels;
        const char* layout;  // top-left, top-right, bottom-left, bottom-right
    } cases[] = {{PixelFormat::BayerRggb, "RGGB"},
                 {PixelFormat::BayerBggr, "BGGR"},
                 {PixelFormat::BayerGrbg, "GRBG"},
                 {PixelFormat::BayerGbrg, "GBRG"}};
    // The mean of equal values is that value, so neighbours averaged from the right sites give
    // 200, 100 and 40 again. A site read as the wrong colour would mix two levels and show up.
    const auto level = [](char c) -> uint8_t { return c == 'R' ? 200 : (c == 'G' ? 100 : 40); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const int w = 5, h = 3;  // odd sides: the last column and row start a new period
        Bytes mosaic;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                mosaic.push_back(level(c.layout[(y % 2) * 2 + x % 2]));
        const Picture p = decoded(frameOf(c.pixels, w, h), mosaic);
        // i counts pixels row by row: 7 is column 2 of row 1.
        for (int i = 0; i < w * h; ++i)
            ASSERT_EQ(Bytes(p.bytes.begin() + 3 * i, p.bytes.begin() + 3 * i + 3), (Bytes{200, 100, 40})) << i;
    }
}

// RGGB, 3 x 3:  R 10  G 20  R 30
//               G 40  B 50  G 60
//               R 70  G 80  R 110
TEST(PixelFormats, MosaicIsBilinearInsideAndUsesWhatExistsAtTheEdges)
{
    // The levels differ from site to site, so a neighbour wrongly taken or missed changes the
    // mean. At the centre red is (10 + 30 + 70 + 110) / 4 = 55 and green (20 + 40 + 60 + 80) / 4 =
    // 50.
    const Bytes mosaic = {10, 20, 30, 40, 50, 60, 70, 80, 110};
    const Picture p = decoded(frameOf(PixelFormat::BayerRggb, 3, 3), mosaic);
    // Three bytes a pixel and three pixels a row: (2, 1) starts at byte 15.
    const auto at = [&](int x, int y) {
        const auto i = static_cast<std::ptrdiff_t>(3 * (y * 3 + x));
        return Bytes(p.bytes.begin() + i, p.bytes.begin() + i + 3);
    };
    EXPECT_EQ(at(1, 1), (Bytes{55, 50, 50})) << "B site: R of the four diagonals, G of the four sides";
    EXPECT_EQ(at(0, 0), (Bytes{10, 30, 50})) << "corner R: G of the two sides there are, B of one diagonal";
    EXPECT_EQ(at(1, 0), (Bytes{20, 20, 50})) << "G on an R row: R left and right, B below only";
    EXPECT_EQ(at(0, 1), (Bytes{40, 40, 50})) << "G on a B row: R above and below, B right only";
    // Red is the mean of 30 above and 110 below, and blue comes from the left alone, as there is
    // no column to the right.
    EXPECT_EQ(at(2, 1), (Bytes{70, 60, 50})) << "right edge";
    EXPECT_EQ(at(2, 2), (Bytes{110, 70, 50})) << "corner: G of 60 and 80";

    // One pixel wide: no blue site within reach.
    const Picture thin = decoded(frameOf(PixelFormat::BayerRggb, 1, 2), Bytes{100, 60});
    // A colour with no site in reach is 0. The red site borrows 60 from below and the green site
    // 100 from above, so both pixels come out the same.
    EXPECT_EQ(thin.bytes, (Bytes{100, 60, 0, 100, 60, 0}));
}

TEST(PixelFormats, GreyBytesStayAsTheyAre)
{
    // Two rows, with both ends of the range and the middle: the levels must not be stretched, and
    // the rows must follow each other without padding.
    const Bytes payload = {0, 1, 127, 128, 254, 255};
    const Picture p = decoded(frameOf(PixelFormat::Grey8, 3, 2), payload);
    EXPECT_EQ(p.kind, PictureKind::Grey8);
    EXPECT_EQ(p.bytes, payload);
}

// What the simulator sends comes back: exactly where the format loses
// nothing, within 2 levels for YUV pairs of one colour.
TEST(PixelFormats, EncodingIsUndoneByDecoding)
{
    Picture rgb;
    rgb.reset(PictureKind::Rgb, 4, 2);
    // Red, cyan, yellow and black, each as a pair side by side. Sharing U and V within a pair then
    // loses nothing, and channels of 0 or 255 survive the cut to 5 or 6 bits.
    rgb.bytes = {255, 0, 0, 255, 0, 0, 0, 255, 255, 0, 255, 255, 255, 255, 0, 255, 255, 0, 0, 0, 0, 0, 0, 0};
    for (const PixelFormat p : {PixelFormat::Rgb565Le, PixelFormat::Rgb565Be, PixelFormat::Rgb888, PixelFormat::Bgr888,
                                PixelFormat::Yuyv, PixelFormat::Uyvy}) {
        const FrameFormat f = frameOf(p, 4, 2);
        SCOPED_TRACE(pixelFormatInfo(p).word);
        const Bytes payload = encodePixels(f, rgb);
        // Has to hold before decoding, which reads as many bytes as the frame calls for.
        ASSERT_EQ(payload.size(), f.rowBytes() * 2);
        const Picture back = decoded(f, payload);
        // evenCols marks the two YUV formats, where rounding in both directions may cost up to 2
        // levels; the others must match exactly.
        for (std::size_t i = 0; i < rgb.bytes.size(); ++i)
            EXPECT_NEAR(back.bytes[i], rgb.bytes[i], pixelFormatInfo(p).evenCols ? 2 : 0) << i;
    }
    // A round trip would also pass if encoder and decoder swapped bytes alike, so the wire bytes
    // themselves are compared: red is 0xF800, sent low byte first as 00 F8.
    EXPECT_EQ(encodePixels(frameOf(PixelFormat::Rgb565Le, 1, 1), [] {
                  Picture red;
                  red.reset(PictureKind::Rgb, 1, 1);
                  red.bytes = {255, 0, 0};
                  return red;
              }()),
              (Bytes{0x00, 0xF8}));

    Picture deep;
    deep.reset(PictureKind::Grey16, 3, 1, 4095);
    // 0x0ABC has two different bytes, so it tells the orders apart: BC 0A in the little-endian
    // format and 0A BC in the big-endian one.
    deep.levels = {0, 0x0ABC, 4095};
    EXPECT_EQ(encodePixels(frameOf(PixelFormat::Grey16Le, 3, 1, 12), deep), (Bytes{0, 0, 0xBC, 0x0A, 0xFF, 0x0F}));
    EXPECT_EQ(encodePixels(frameOf(PixelFormat::Grey16Be, 3, 1, 12), deep), (Bytes{0, 0, 0x0A, 0xBC, 0x0F, 0xFF}));

    // A mosaic keeps each site's own colour.
    EXPECT_EQ(encodePixels(frameOf(PixelFormat::BayerGrbg, 2, 2), [] {
                  Picture p;
                  p.reset(PictureKind::Rgb, 2, 2);
                  // GRBG takes green 2 from the first pixel, red 4 from the second, blue 9 from
                  // the third and green 11 from the fourth.
                  p.bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
                  return p;
              }()),
              (Bytes{2, 4, 9, 11}));
    // The picture is 4 x 2 and the frame 5 x 2. A mismatch gives an empty payload, with nothing
    // cropped or filled in.
    EXPECT_TRUE(encodePixels(frameOf(PixelFormat::Rgb888, 5, 2), rgb).empty()) << "a picture of another size";
}

}  // namespace
}  // namespace varnock::core
