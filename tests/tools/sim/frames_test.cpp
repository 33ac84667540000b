#include "tools/sim/frames.h"

#include <gtest/gtest.h>

#include <set>

namespace varnock::sim {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(SimFrames, GradientFourByThreeInEachProtocol)
{
    const Bytes pixels = patternPixels(Pattern::Gradient, 4, 3, 0);
    EXPECT_EQ(pixels, (Bytes{0, 85, 170, 255, 0, 85, 170, 255, 0, 85, 170, 255}));
    EXPECT_EQ(encodeFrame(pixels, 4, 3, Protocol::Default, 255), pixels);
    EXPECT_EQ(encodeFrame(pixels, 4, 3, Protocol::Custom, 255),
              (Bytes{255, 0, 85, 170, 255, 255, 0, 85, 170, 255, 255, 0, 85, 170, 255}));
    EXPECT_EQ(encodeFrame(pixels, 4, 3, Protocol::Custom, 7),
              (Bytes{7, 0, 85, 170, 255, 7, 0, 85, 170, 255, 7, 0, 85, 170, 255}));
}

TEST(SimFrames, PixelEqualToTheFlagIsSentUnchanged)
{
    const Bytes pixels = {170, 0, 170, 170};
    EXPECT_EQ(encodeFrame(pixels, 2, 2, Protocol::Custom, 170), (Bytes{170, 170, 0, 170, 170, 170}));
}

TEST(SimFrames, StaticPatternsByteForByte)
{
    struct Case {
        Pattern pattern;
        int cols, rows;
        Bytes pixels;
    };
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
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(second[static_cast<std::size_t>(x)], first[static_cast<std::size_t>((x + 1) % 16)]) << x;
    EXPECT_EQ(patternPixels(Pattern::Moving, 16, 2, 16), first);
    // Wide frames move a sixteenth of their width.
    const Bytes wide = patternPixels(Pattern::Moving, 160, 1, 1);
    EXPECT_EQ(wide[0], patternPixels(Pattern::Gradient, 160, 1, 0)[10]);
    // Huge frame numbers are fine.
    EXPECT_EQ(patternPixels(Pattern::Moving, 7, 1, UINT64_MAX).size(), 7u);
}

TEST(SimFrames, NoiseIsRepeatableAndChangesPerFrame)
{
    const Bytes a = patternPixels(Pattern::Noise, 64, 64, 3);
    EXPECT_EQ(a, patternPixels(Pattern::Noise, 64, 64, 3));
    EXPECT_NE(a, patternPixels(Pattern::Noise, 64, 64, 4));
    const std::set<uint8_t> values(a.begin(), a.end());
    EXPECT_GT(values.size(), 200u) << "noise uses the whole grey range";
}

TEST(SimFrames, BadSizesGiveNothing)
{
    EXPECT_TRUE(patternPixels(Pattern::Gradient, 0, 5, 0).empty());
    EXPECT_TRUE(patternPixels(Pattern::Moving, -1, 5, 0).empty());
    EXPECT_TRUE(encodeFrame(Bytes{1, 2, 3}, 2, 2, Protocol::Default, 255).empty()) << "too few pixels";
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

    FrameSource picture(o, Bytes{1, 2, 3, 4});
    EXPECT_EQ(picture.frame(0), (Bytes{9, 1, 2, 9, 3, 4}));
    EXPECT_EQ(picture.frame(7), (Bytes{9, 1, 2, 9, 3, 4}));

    o.pattern = Pattern::Moving;
    o.protocol = Protocol::Default;
    FrameSource moving(o);
    EXPECT_EQ(moving.frame(0), (Bytes{0, 255, 0, 255}));
    EXPECT_EQ(moving.frame(1), (Bytes{255, 0, 255, 0}));
    EXPECT_EQ(wireFrameSize(160, 120, Protocol::Custom), 19320u);
    EXPECT_EQ(wireFrameSize(160, 120, Protocol::Default), 19200u);
}

}  // namespace
}  // namespace varnock::sim
