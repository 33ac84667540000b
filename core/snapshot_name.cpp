#include "core/snapshot_name.h"

#include <cstdio>

namespace varnock::core {

std::string snapshotFileName(int year, int month, int day, int hour, int minute, int second)
{
    // Large enough for six full ints, the unit signs (3 bytes each) and ".bmp".
    char text[128];
    std::snprintf(text, sizeof text, "%d-%d-%d %02d时%02d分%02d秒.bmp", year, month, day, hour, minute,
                  second);
    return text;
}

}  // namespace varnock::core
