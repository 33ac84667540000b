#include "buffer_reuse.h"

#include <gtest/gtest.h>

namespace varnock {
namespace {

TEST(BufferReuse, KeepsWhatTheStreamFilledAndReleasesWhatItLeftEmpty)
{
    struct Case {
        std::size_t used, capacity;
        bool keep;
    };
    const Case cases[] = {
        {0, 0, true},  // nothing to give back
        {38400, 65536, true},  // a line-rate stream cleared at twice a frame
        {45000000, 67108864, true},  // a full-speed stream between two ticks
        {16777216, 67108864, true},  // a quarter: the rate halved twice, still kept
        {16777215, 67108864, false},  // below a quarter: the burst is over
        {38400, 67108864, false},  // back to line rate after a burst
        {0, 4096, false},  // a clear with nothing received
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.used << " of " << c.capacity);
        EXPECT_EQ(KeepCapacityOnClear(c.used, c.capacity), c.keep);
    }
}

}  // namespace
}  // namespace varnock
