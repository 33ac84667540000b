/*
 * Checks the file name made from a date and time: 2026, 7, 4 and 9, 5, 3 must keep the date
 * unpadded but give the time as 09, 05 and 03.
 */
#include "core/snapshot_name.h"

#include <gtest/gtest.h>

namespace varnock::core {
namespace {

TEST(SnapshotName, DateWithoutLeadingZerosTimeTwoDigits)
{
    struct Case {
        int year, month, day, hour, minute, second;
        const char* name;
    };
    const Case cases[] = {
        {2026, 7, 4, 9, 5, 3, "2026-7-4 09时05分03秒.bmp"},
        {2027, 1, 1, 0, 0, 0, "2027-1-1 00时00分00秒.bmp"},
        {1999, 12, 31, 23, 59, 59, "1999-12-31 23时59分59秒.bmp"},
        {10000, 10, 10, 10, 10, 10, "10000-10-10 10时10分10秒.bmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(snapshotFileName(c.year, c.month, c.day, c.hour, c.minute, c.second), c.name);
}

}  // namespace
}  // namespace varnock::core
