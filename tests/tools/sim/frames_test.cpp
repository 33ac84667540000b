/*
 * Checks the simulator's frame generation against bytes written out by hand and against rules
 * checked pixel by pixel. A pattern, a size and a frame number give row-major pixels; encodeFrame
 * turns those into wire bytes, putting a flag byte before each row in the custom protocol.
 * FrameSource joins the two steps and can take a fixed picture instead of a pattern. The later
 * tests do the same for wider pixel formats, where patternPicture gives colour bytes or 16-bit
 * levels.
 */
#include "tools/sim/frames.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>

namespace varnock::sim {
namespace {

using Bytes = std::vector<uint8_t>;

// The level is x * 255 / (cols - 1), so four columns give 0, 85, 170 and 255. With flag 255 the
// last column clashes and goes out as 254; with flag 7 nothing clashes and 255 stays. The custom
// frame is 15 bytes, (4 + 1) * 3, against 12 in the default protocol.
TEST(SimFrames, GradientFourByThreeInEachProtocol)
{
    const Bytes pixels = patternPixels(Pattern::Gradient, 4, 3, 0);
    EXPECT_EQ(pixels, (Bytes{0, 85, 170, 255, 0, 85, 170, 255, 0, 85, 170, 255}));
    EXPECT_EQ(encodeFrame(pixels, {4, 3, Protocol::Default, 255}), pixels);
    EXPECT_EQ(encodeFrame(pixels, {4, 3, Protocol::Custom, 255}),
              (Bytes{255, 0, 85, 170, 254, 255, 0, 85, 170, 254, 255, 0, 85, 170, 254}));
    EXPECT_EQ(encodeFrame(pixels, {4, 3, Protocol::Custom, 7}),
              (Bytes{7, 0, 85, 170, 255, 7, 0, 85, 170, 255, 7, 0, 85, 170, 255}));
}

// A pixel equal to the flag would restart its row at the receiver: in the
// custom protocol it goes out one below the flag (one above a flag of 0).
TEST(SimFrames, PixelEqualToTheFlagIsMovedOffItInTheCustomProtocol)
{
    // The values lie on and beside the flags used below: 169 and 171 around 170, 1 beside 0. They
    // show that neighbours of the flag stay put, even where a moved pixel becomes equal to one of
    // them, as 170 does when it turns into 169.
    const Bytes pixels = {170, 0, 169, 171, 255, 1};
    EXPECT_EQ(encodeFrame(pixels, {3, 2, Protocol::Custom, 170}), (Bytes{170, 169, 0, 169, 170, 171, 255, 1}));
    EXPECT_EQ(encodeFrame(pixels, {3, 2, Protocol::Custom, 0}), (Bytes{0, 170, 1, 169, 0, 171, 255, 1}));
    EXPECT_EQ(encodeFrame(pixels, {3, 2, Protocol::Custom, 255}), (Bytes{255, 170, 0, 169, 255, 171, 254, 1}));
    EXPECT_EQ(encodeFrame(pixels, {3, 2, Protocol::Default, 170}), pixels) << "no flags, nothing to avoid";
}

// Every pattern and a picture, with flags at the ends and in the middle of
// the grey range: in the custom protocol the only bytes equal to the flag are
// the row starts; the default protocol sends the pixels as they are.
TEST(SimFrames, NoGeneratedPixelEqualsTheFlag)
{
    const Pattern patterns[] = {Pattern::Gradient, Pattern::Bars, Pattern::Checker, Pattern::Noise, Pattern::Moving};
    const int flags[] = {0, 1, 36, 128, 146, 254, 255};
    // An odd, non-square size makes a mix-up of rows and columns, or a wrong row stride, show in
    // the comparison.
    constexpr int kCols = 37, kRows = 19;
    // The picture has 703 bytes counting up modulo 256, so each byte value occurs at least twice
    // and every flag in the list is certain to meet an equal pixel.
    Bytes picture(kCols * kRows);
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<uint8_t>(i);
    for (const int flag : flags) {
        // The loop runs one step past the patterns; that last step stands for the picture, and
        // patterns[p] must not be read in it.
        for (int p = 0; p <= static_cast<int>(std::size(patterns)); ++p) {
            const bool isPicture = p == static_cast<int>(std::size(patterns));
            SCOPED_TRACE(testing::Message() << "flag " << flag << (isPicture ? " picture" : " pattern ") << p);
            SimOptions o;
            o.cols = kCols;
            o.rows = kRows;
            o.flag = static_cast<uint8_t>(flag);
            if (!isPicture)
                o.pattern = patterns[p];
            for (const Protocol protocol : {Protocol::Custom, Protocol::Default}) {
                o.protocol = protocol;
                FrameSource source(o, isPicture ? picture : Bytes{});
                for (uint64_t index : {0u, 1u, 5u}) {
                    // The unencoded pixels are worked out separately, with the same frame number,
                    // so that the moving and noise patterns are compared with the right frame.
                    const Bytes pixels = isPicture ? picture : patternPixels(o.pattern, kCols, kRows, index);
                    const Bytes& frame = source.frame(index);
                    ASSERT_EQ(frame.size(), (common::FrameFormat{kCols, kRows, protocol}.wireSize()));
                    if (protocol == Protocol::Default) {
                        EXPECT_EQ(frame, pixels) << "frame " << index;
                        continue;
                    }
                    for (std::size_t i = 0; i < frame.size(); ++i) {
                        // A custom row takes kCols + 1 = 38 bytes, and position 0 in it is the
                        // flag.
                        const std::size_t x = i % (kCols + 1);
                        if (x == 0) {
                            ASSERT_EQ(frame[i], flag) << "row start " << i;
                            continue;
                        }
                        // Takes the flag bytes out of the index again. Byte 40 is in row 40 / 38 =
                        // 1 at x = 2, which gives pixel 1 * 37 + 2 - 1 = 38, the second pixel of
                        // row 1.
                        const uint8_t sent = pixels[i / (kCols + 1) * kCols + x - 1];
                        ASSERT_NE(frame[i], flag) << "byte " << i << " of frame " << index;
                        // Every other pixel goes out as it is.
                        if (sent != flag) {
                            ASSERT_EQ(frame[i], sent) << "byte " << i << " of frame " << index;
                        }
                    }
                }
            }
        }
    }
}

TEST(SimFrames, StaticPatternsByteForByte)
{
    struct Case {
        Pattern pattern;
        int cols, rows;
        Bytes pixels;
    };
    // A gradient one column wide has no span to divide by, as cols - 1 is 0, and must give level
    // 0. The bar levels equal 255 - b * 255 / 7 in whole numbers: bar 1 is 255 - 36 = 219. Four
    // columns show every other bar, 0, 2, 4 and 6.
    const Case cases[] = {
        {Pattern::Gradient, 1, 2, {0, 0}},
        {Pattern::Bars, 8, 1, {255, 219, 183, 146, 110, 73, 37, 0}},
        {Pattern::Bars, 4, 2, {255, 183, 110, 37, 255, 183, 110, 37}},
        {Pattern::Checker, 3, 2, {0, 255, 0, 255, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.pattern) << " " << c.cols << "x" << c.rows);
        EXPECT_EQ(patternPixels(c.pattern, c.cols, c.rows, 0), c.pixels);
        EXPECT_EQ(patternPixels(c.pattern, c.cols, c.rows, 5), c.pixels) << "static patterns do not move";
    }
    // 16 x 16 has squares of two pixels: rows 0 and 1 alike, row 2 the other way round.
    const Bytes big = patternPixels(Pattern::Checker, 16, 16, 0);
    const Bytes row = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    EXPECT_EQ(Bytes(big.begin(), big.begin() + 16), row);
    EXPECT_EQ(Bytes(big.begin() + 16, big.begin() + 32), row);
    for (std::size_t x = 0; x < 16; ++x)
        EXPECT_EQ(big[32 + x], 255 - row[x]) << x;
}

TEST(SimFrames, MovingScrollsTheGradient)
{
    // 16 columns scroll by one column a frame and wrap around after 16 frames.
    const Bytes first = patternPixels(Pattern::Moving, 16, 2, 0);
    EXPECT_EQ(first, patternPixels(Pattern::Gradient, 16, 2, 0));
    const Bytes second = patternPixels(Pattern::Moving, 16, 2, 1);
    EXPECT_NE(first, second);
    // The picture moves left: column x shows what column x + 1 showed one frame earlier, and
    // column 15 takes over column 0.
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(second[static_cast<std::size_t>(x)], first[static_cast<std::size_t>((x + 1) % 16)]) << x;
    EXPECT_EQ(patternPixels(Pattern::Moving, 16, 2, 16), first);
    // Wide frames move a sixteenth of their width.
    const Bytes wide = patternPixels(Pattern::Moving, 160, 1, 1);
    // 160 / 16 = 10 columns a frame, so the first pixel of frame 1 is the gradient's column 10.
    EXPECT_EQ(wide[0], patternPixels(Pattern::Gradient, 160, 1, 0)[10]);
    // Huge frame numbers are fine.
    EXPECT_EQ(patternPixels(Pattern::Moving, 7, 1, UINT64_MAX).size(), 7u);
}

TEST(SimFrames, NoiseIsRepeatableAndChangesPerFrame)
{
    // The frame number acts as the seed: the same number must give the same 4096 pixels on each
    // call, or a receiver's frame could not be compared with a computed one.
    const Bytes a = patternPixels(Pattern::Noise, 64, 64, 3);
    EXPECT_EQ(a, patternPixels(Pattern::Noise, 64, 64, 3));
    EXPECT_NE(a, patternPixels(Pattern::Noise, 64, 64, 4));
    const std::set<uint8_t> values(a.begin(), a.end());
    EXPECT_GT(values.size(), 200u) << "noise uses the whole grey range";
}

// An empty result is the failure signal, for a zero or negative size as well as for a pixel count
// that does not fit the format. Here 2 x 2 needs four pixels and gets three.
TEST(SimFrames, BadSizesGiveNothing)
{
    EXPECT_TRUE(patternPixels(Pattern::Gradient, 0, 5, 0).empty());
    EXPECT_TRUE(patternPixels(Pattern::Moving, -1, 5, 0).empty());
    EXPECT_TRUE(encodeFrame(Bytes{1, 2, 3}, {2, 2, Protocol::Default, 255}).empty()) << "too few pixels";
}

TEST(SimFrames, SourceGivesPatternOrPicture)
{
    SimOptions o;
    o.cols = 2;
    o.rows = 2;
    o.protocol = Protocol::Custom;
    o.flag = 9;

    FrameSource gradient(o);
    EXPECT_EQ(gradient.frame(0), (Bytes{9, 0, 255, 9, 0, 255}));
    EXPECT_EQ(gradient.frame(1), (Bytes{9, 0, 255, 9, 0, 255}));

    // A picture given to the source takes the place of the pattern in the options, and the frame
    // number no longer matters.
    FrameSource picture(o, Bytes{1, 2, 3, 4});
    EXPECT_EQ(picture.frame(0), (Bytes{9, 1, 2, 9, 3, 4}));
    EXPECT_EQ(picture.frame(7), (Bytes{9, 1, 2, 9, 3, 4}));

    o.pattern = Pattern::Moving;
    o.protocol = Protocol::Default;
    FrameSource moving(o);
    EXPECT_EQ(moving.frame(0), (Bytes{0, 255, 0, 255}));
    // A sixteenth of two columns rounds down to 0, yet the pattern still moves by one column,
    // which swaps the two levels.
    EXPECT_EQ(moving.frame(1), (Bytes{255, 0, 255, 0}));
    // The custom size counts one flag per row: (160 + 1) * 120 = 19320.
    EXPECT_EQ((common::FrameFormat{160, 120, Protocol::Custom}.wireSize()), 19320u);
    EXPECT_EQ((common::FrameFormat{160, 120, Protocol::Default}.wireSize()), 19200u);
}

// Colour formats get eight colour bars, 16-bit grey a ramp over the whole
// frame that reaches 2^bits - 1 and changes every bit on the way.
TEST(SimFrames, PatternsInEachPixelFormat)
{
    common::FrameFormat f{16, 2, Protocol::Default, 255};
    f.pixels = core::PixelFormat::Rgb565Le;
    const core::Picture bars = patternPicture(Pattern::Bars, f, 0);
    ASSERT_EQ(bars.kind, core::PictureKind::Rgb);
    const Bytes expected[8] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                               {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
    // Looks at the second row, hence 16 + x, with three bytes per pixel. Each bar is two pixels
    // wide, so x = 5 belongs to bar 2, cyan.
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(Bytes(bars.bytes.begin() + 3 * (16 + x), bars.bytes.begin() + 3 * (16 + x) + 3), expected[x / 2])
            << x;

    f.pixels = core::PixelFormat::Grey16Be;
    f.bits = 10;
    // 64 x 16 gives 1024 pixels, as many as there are 10-bit levels.
    f.cols = 64;
    f.rows = 16;
    const core::Picture ramp = patternPicture(Pattern::Gradient, f, 0);
    ASSERT_EQ(ramp.kind, core::PictureKind::Grey16);
    EXPECT_EQ(ramp.levels.front(), 0);
    EXPECT_EQ(ramp.levels.back(), 1023);
    uint16_t changed = 0;
    for (std::size_t i = 1; i < ramp.levels.size(); ++i) {
        EXPECT_GE(ramp.levels[i], ramp.levels[i - 1]);
        // Collects the bits that differ between neighbours. A step from 511 to 512 flips all ten
        // at once; a bit stuck at one value would stay out of the result.
        changed |= static_cast<uint16_t>(ramp.levels[i] ^ ramp.levels[i - 1]);
    }
    EXPECT_EQ(changed, 1023) << "every one of the 10 bits changes somewhere";
}

// Wide pixels go out as they are, bytes equal to the flag included; one-byte
// pixels (grey8, the mosaics) keep off it.
TEST(SimFrames, WidePixelsKeepTheirFlagBytes)
{
    common::FrameFormat f{2, 1, Protocol::Custom, 255};
    f.pixels = core::PixelFormat::Rgb565Le;
    EXPECT_EQ(encodeFrame(Bytes{0xFF, 0xFF, 0x00, 0xF8}, f), (Bytes{255, 0xFF, 0xFF, 0x00, 0xF8}));
    f.pixels = core::PixelFormat::BayerRggb;
    EXPECT_EQ(encodeFrame(Bytes{255, 7}, f), (Bytes{255, 254, 7}));
    f.pixels = core::PixelFormat::Grey16Le;
    f.flag = 0;
    // Both bytes of the first level equal the flag 0 and stay. Moving the low byte to 1 would
    // change the level itself, so here the receiver has to find rows by length.
    EXPECT_EQ(encodeFrame(Bytes{0, 0, 0, 1}, f), (Bytes{0, 0, 0, 0, 1}));
}

}  // namespace
}  // namespace varnock::sim
