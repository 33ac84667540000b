/*
 * Compares Rgb32Sink with GridSink, the reference, by running the same random operations on both.
 * Image supplies the pixel memory for the fast sink, and its grid() turns the result back into
 * grey levels for the comparison. The padding after each line is checked as well, because a write
 * there would not show in the grid. The generator has a fixed seed, so a failing iteration comes
 * back on the next run.
 */
#include "core/rgb32_sink.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "tests/core/grid_sink.h"
#include "tests/core/rgb32_image.h"
#include "tests/core/seeded_random.h"

namespace varnock::core {
namespace {

using test::GridSink;
using test::Image;
using test::Random;

TEST(Rgb32Sink, GreyIsTheSameLevelInEveryChannel)
{
    EXPECT_EQ(Rgb32Sink::Grey(0), 0xFF000000u);
    EXPECT_EQ(Rgb32Sink::Grey(0x5A), 0xFF5A5A5Au);
    EXPECT_EQ(Rgb32Sink::Grey(255), 0xFFFFFFFFu);
}

// Block origins anywhere in 64 bits, including the far ends.
int64_t Coordinate(Random& rnd)
{
    // Six of the ten draws go far outside any image here, and the other four stay within 40 of the
    // origin, where blocks can meet the picture. At the 64-bit ends the offset points inward so
    // that the sum itself cannot overflow, while the 32-bit cases fall on both sides of the limit.
    switch (rnd.in(0, 9)) {
    case 0: return (int64_t{1} << 40) + rnd.in(-50, 50);
    case 1: return -(int64_t{1} << 40) + rnd.in(-50, 50);
    case 2: return INT64_MIN + rnd.in(0, 300);
    case 3: return INT64_MAX - rnd.in(0, 300);
    case 4: return int64_t{INT32_MAX} - rnd.in(-300, 300);
    case 5: return int64_t{INT32_MIN} + rnd.in(-300, 300);
    default: return rnd.in(-40, 40);
    }
}

TEST(Rgb32Sink, OperationsMatchTheReferenceSink)
{
    Random rnd(7);
    for (int iteration = 0; iteration < 3000; ++iteration) {
        // A width or height of 0 is drawn too, so both sinks must cope with an image that has no
        // pixels.
        const int w = static_cast<int>(rnd.in(0, 20));
        const int h = static_cast<int>(rnd.in(0, 20));
        GridSink reference(w, h);
        Image image(w, h);
        Rgb32Sink fast = image.sink();
        for (int op = 0; op < 6; ++op) {
            // Mostly 0 to 6, small against images of up to 20 pixels, with a rare value of up to
            // 255 that can exceed the whole image.
            const auto s = static_cast<uint8_t>(rnd.oneIn(20) ? rnd.in(0, 255) : rnd.in(0, 6));
            std::vector<uint8_t> values(rnd.in(0, 8));
            for (auto& v : values)
                v = static_cast<uint8_t>(rnd.in(0, 255));
            const auto v = static_cast<uint8_t>(rnd.in(0, 255));
            switch (rnd.in(0, 2)) {
            case 0: {
                const auto x = static_cast<int32_t>(rnd.oneIn(8) ? INT32_MIN : rnd.in(-5, 25));
                const auto y = static_cast<int32_t>(rnd.oneIn(8) ? INT32_MAX : rnd.in(-5, 25));
                reference.SetPixel(x, y, v);
                fast.SetPixel(x, y, v);
                break;
            }
            case 1: {
                const int64_t x = Coordinate(rnd), y = Coordinate(rnd);
                reference.FillBlock(x, y, s, v);
                fast.FillBlock(x, y, s, v);
                break;
            }
            default: {
                const int64_t x = Coordinate(rnd), y = Coordinate(rnd);
                reference.FillBlockRow(x, y, s, values.data(), values.size());
                fast.FillBlockRow(x, y, s, values.data(), values.size());
                break;
            }
            }
        }
        // Compared once after all six operations, so the order in which they overwrite each other
        // counts too.
        ASSERT_TRUE(image.grid() == reference.grid) << "iteration " << iteration;
        ASSERT_TRUE(image.padIntact()) << "iteration " << iteration;
    }
}

}  // namespace
}  // namespace varnock::core
