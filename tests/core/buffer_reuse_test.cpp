#include "buffer_reuse.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace varnock {
namespace {

TEST(BufferReuse, KeepsWhatTheStreamFillsAndReleasesWhatItLeftEmpty)
{
    struct Case {
        std::size_t used, capacity, after;
    };
    const Case cases[] = {
        {0, 0, 0},  // nothing received, nothing held
        {0, 4096, 0},  // a clear with nothing received
        {38400, 65536, 153600},  // a line-rate stream cleared at twice a frame: room to grow
        {38700, 153600, 153600},  // the next cycles fill about as much: kept
        {76800, 153600, 153600},  // twice as much: still kept
        {76801, 153600, 307204},  // more than twice: room again, while empty
        {19200, 153600, 153600},  // half as much: kept
        {19199, 153600, 0},  // less: the burst is over
        {45000000, 67108864, 180000000},  // a full-speed stream that filled more than half
        {38400, 180000000, 0},  // back to line rate after a burst
        {100u << 20, 150u << 20, kReceiveCeiling},  // room, but never past the ceiling
        {kReceiveCeiling, kReceiveCeiling, kReceiveCeiling},  // a clear at the ceiling
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.used << " of " << c.capacity);
        EXPECT_EQ(CapacityAfterClear(c.used, c.capacity), c.after);
    }
}

TEST(BufferReuse, TheCeilingIsPassedByTheFirstByteBeyondIt)
{
    struct Case {
        std::size_t held, incoming;
        bool passes;
    };
    const Case cases[] = {
        {0, 0, false},
        {kReceiveCeiling, 0, false},
        {kReceiveCeiling - 10, 10, false},
        {kReceiveCeiling - 10, 11, true},
        {kReceiveCeiling, 1, true},
        {0, kReceiveCeiling + 1, true},
        {SIZE_MAX, SIZE_MAX, true},  // no wrap in the sum
    };
    for (const Case& c : cases)
        EXPECT_EQ(PassesCeiling(c.held, c.incoming), c.passes) << c.held << " + " << c.incoming;
}

}  // namespace
}  // namespace varnock
