/*
 * Checks frame sizes and receive thresholds in unsigned 32-bit arithmetic, where negative or huge
 * dimensions wrap instead of being refused.
 */
#include "core/frame_sizes.h"

#include <gtest/gtest.h>

#include <climits>

namespace varnock::core {
namespace {

struct SizeCase {
    int32_t protocol, cols, rows;
    uint32_t frame;
    std::optional<uint32_t> threshold;
};

TEST(FrameSizes, ByProtocolWithWrap)
{
    // Protocol 1 adds one byte a row to the frame and two to the threshold: 161 x 120 = 19320 and
    // 162 x 120 = 19440. Other protocols are sized like 0 but have no threshold.
    const SizeCase cases[] = {
        {0, 160, 120, 19200u, 19200u},
        {1, 160, 120, 19320u, 19440u},
        {0, -1, 120, static_cast<uint32_t>(-120), static_cast<uint32_t>(-120)},
        {1, 0, 120, 120u, 240u},
        {0, 0, 120, 0u, 0u},
        {1, 160, 0, 0u, 0u},
        {0, INT32_MAX, 2, 0xFFFFFFFEu, 0xFFFFFFFEu},
        {1, INT32_MAX, 2, 0u, 2u},
        {0, 65536, 65536, 0u, 0u},
        {2, 160, 120, 19200u, std::nullopt},
        {-1, 160, 120, 19200u, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.protocol << " " << c.cols << "x" << c.rows);
        EXPECT_EQ(frameSize(c.protocol, c.cols, c.rows), c.frame);
        EXPECT_EQ(receiveThreshold(c.protocol, c.cols, c.rows), c.threshold);
    }
}

TEST(FrameSizes, RowAndClearPointReadUnsigned)
{
    EXPECT_EQ(rowSize(160), 160u);
    EXPECT_EQ(rowSize(-1), 0xFFFFFFFFu);
    EXPECT_EQ(autoClearPoint(19200u), 38400u);
    // Doubling gives 2^32 + 2, which wraps to 2.
    EXPECT_EQ(autoClearPoint(0x80000001u), 2u);
}

}  // namespace
}  // namespace varnock::core
