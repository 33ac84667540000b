/*
 * Checks that an image is scaled, up or down, by the smaller of its two side ratios and cut to
 * whole pixels, and that empty sizes yield 0 x 0.
 */
#include "core/image_fit.h"

#include <gtest/gtest.h>

#include <climits>

namespace varnock::core {
namespace {

TEST(ImageFit, ScalesToTheTighterSideInSinglePrecision)
{
    struct Case {
        int32_t areaW, areaH, imageW, imageH, drawnW, drawnH;
    };
    // 160 x 160 in 320 x 240 has ratios 2 and 1.5, so it is drawn at 240 x 240. INT32_MAX becomes
    // 2^31 as a float, one past the largest int32_t, so the result has to be held at the limit.
    const Case cases[] = {
        {320, 240, 160, 160, 240, 240},
        {320, 240, 640, 480, 320, 240},
        {100, 100, 7, 7, 99, 99},        // 100/7 held as float is a hair short
        {320, 240, 320, 240, 320, 240},  // a snapshot of the area: scale exactly 1
        {320, 240, 1, 1, 240, 240},
        {320, 240, 3200, 10, 320, 1},
        {320, 240, 10000, 1, 320, 0},    // thinner than a pixel after scaling
        {INT32_MAX, INT32_MAX, 1, 1, INT32_MAX, INT32_MAX},
    };
    for (const auto& c : cases) {
        const FitSize fit = fitImage(c.areaW, c.areaH, c.imageW, c.imageH);
        EXPECT_EQ(fit.width, c.drawnW) << c.areaW << "x" << c.areaH << " " << c.imageW << "x" << c.imageH;
        EXPECT_EQ(fit.height, c.drawnH) << c.areaW << "x" << c.areaH << " " << c.imageW << "x" << c.imageH;
    }
}

TEST(ImageFit, NothingToDrawForEmptySizes)
{
    // One side of zero or less, in area or image, empties both results.
    const int32_t sizes[][4] = {
        {320, 240, 0, 160}, {320, 240, 160, 0}, {320, 240, -5, 160},
        {0, 240, 160, 160}, {320, -1, 160, 160}, {INT32_MIN, 240, 160, 160},
    };
    for (const auto& s : sizes) {
        const FitSize fit = fitImage(s[0], s[1], s[2], s[3]);
        EXPECT_EQ(fit.width, 0);
        EXPECT_EQ(fit.height, 0);
    }
}

}  // namespace
}  // namespace varnock::core
