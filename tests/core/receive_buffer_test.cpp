#include "core/receive_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace varnock::core {
namespace {

TEST(ReceiveBuffer, AClearKeepsWhatTheStreamFillsAndReleasesWhatItLeftEmpty)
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
        EXPECT_EQ(capacityAfterClear(c.used, c.capacity), c.after);
    }
}

TEST(ReceiveBuffer, TheCeilingIsPassedByTheFirstByteBeyondIt)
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
        EXPECT_EQ(passesCeiling(c.held, c.incoming), c.passes) << c.held << " + " << c.incoming;
}

TEST(ReceiveBuffer, AClearEmptiesAndTakesTheRoomItsRuleGives)
{
    struct Case {
        std::size_t used, capacity;
    };
    for (const Case& c : {Case{0, 0}, Case{100, 4096}, Case{3000, 4096}, Case{1500, 4096}}) {
        std::vector<uint8_t> buffer;
        buffer.reserve(c.capacity);
        buffer.assign(c.used, 7);
        const std::size_t room = capacityAfterClear(c.used, buffer.capacity());
        clearKeepingRoom(buffer);
        EXPECT_TRUE(buffer.empty()) << c.used;
        EXPECT_EQ(buffer.capacity(), room) << c.used << " of " << c.capacity;
    }
}

TEST(ReceiveBuffer, AnIdleTickGivesBackAllButTheBytes)
{
    std::vector<uint8_t> buffer(10, 1);
    buffer.reserve(1 << 20);
    releaseIdleRoom(buffer);
    EXPECT_EQ(buffer, std::vector<uint8_t>(10, 1));
    EXPECT_EQ(buffer.capacity(), 10u);
}

}  // namespace
}  // namespace varnock::core
