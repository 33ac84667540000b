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
        {30000000, 50331648, 120000000},  // a full-speed stream that filled more than half
        {45000000, 67108864, kReceiveCeiling},  // room past half the ceiling: the ceiling itself
        {38400, kReceiveCeiling, 0},  // back to line rate after a burst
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

TEST(ReceiveBuffer, GrowingPastHalfTheCeilingTakesTheCeilingAtOnce)
{
    constexpr std::size_t kHalf = kReceiveCeiling / 2;
    struct Case {
        std::size_t held, incoming, capacity, after;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {100, 50, 4096, 4096},  // fits: no new block
        {4000, 96, 4096, 4096},  // fits exactly
        {4000, 97, 4096, 8000},  // twice what is held
        {0, 32768, 0, 32768},  // the first batch: what it needs
        {100, 65536, 128, 65636},  // a batch larger than what is held: what it needs
        {kHalf / 2, 1, kHalf / 2, kHalf},  // twice is half the ceiling: still doubled
        {kHalf / 2 + 1, kHalf / 2, kHalf / 2 + 1, kReceiveCeiling},  // past half: the ceiling
        {kHalf, 1, kHalf, kReceiveCeiling},
        {kReceiveCeiling - 1, 1, kReceiveCeiling, kReceiveCeiling},  // at the ceiling: never copied
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " + " << c.incoming << " in " << c.capacity);
        EXPECT_EQ(capacityToGrowTo(c.held, c.incoming, c.capacity), c.after);
    }
}

// A copy into a larger block holds the old and the new block at once: the
// rules together never leave a capacity between half the ceiling and the
// ceiling, from where a growth would copy more than half of it.
TEST(ReceiveBuffer, NoCapacityLiesBetweenHalfTheCeilingAndTheCeiling)
{
    constexpr std::size_t kHalf = kReceiveCeiling / 2;
    const std::size_t sizes[] = {0, 1, 4096, 38400, 1u << 20, kHalf / 4, kHalf / 4 + 1, kHalf / 2, kHalf / 2 + 1,
                                 kHalf - 1, kHalf, kHalf + 1, kReceiveCeiling - 1, kReceiveCeiling};
    auto allowed = [&](std::size_t capacity) { return capacity <= kHalf || capacity >= kReceiveCeiling; };
    for (std::size_t capacity : sizes) {
        if (!allowed(capacity))
            continue;
        for (std::size_t used : sizes) {
            if (used > capacity)
                continue;
            EXPECT_TRUE(allowed(capacityAfterClear(used, capacity))) << used << " of " << capacity;
            for (std::size_t incoming : {std::size_t{1}, std::size_t{32768}, std::size_t{1} << 20}) {
                if (passesCeiling(used, incoming))
                    continue;  // cleared first
                EXPECT_TRUE(allowed(capacityToGrowTo(used, incoming, capacity)))
                    << used << " + " << incoming << " in " << capacity;
            }
        }
    }
}

TEST(ReceiveBuffer, AnAppendKeepsTheBytesInTheBlockItsRuleGives)
{
    std::vector<uint8_t> buffer;
    std::vector<uint8_t> expected;
    for (uint8_t batch = 1; batch <= 40; ++batch) {
        const std::vector<uint8_t> bytes(batch * 37u, batch);
        const std::size_t room = capacityToGrowTo(buffer.size(), bytes.size(), buffer.capacity());
        appendWithoutLargeCopy(buffer, bytes.data(), bytes.size());
        expected.insert(expected.end(), bytes.begin(), bytes.end());
        EXPECT_EQ(buffer.capacity(), room) << int{batch};
    }
    EXPECT_EQ(buffer, expected);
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

    // An empty buffer at the ceiling's size gives all of it back.
    buffer.clear();
    buffer.reserve(kReceiveCeiling);
    releaseIdleRoom(buffer);
    EXPECT_EQ(buffer.capacity(), 0u);
}

// The copy that gives the room back would hold the old block and the bytes at
// once: past the ceiling the room stays until the next clear. Only the pages
// written are resident, so the ceiling's worth of capacity costs address space.
TEST(ReceiveBuffer, AnIdleTickDoesNotCopyPastTheCeiling)
{
    std::vector<uint8_t> buffer;
    buffer.reserve(kReceiveCeiling);
    buffer.assign(4096, 3);
    releaseIdleRoom(buffer);
    EXPECT_EQ(buffer.capacity(), kReceiveCeiling);
    EXPECT_EQ(buffer, std::vector<uint8_t>(4096, 3));
}

}  // namespace
}  // namespace varnock::core
