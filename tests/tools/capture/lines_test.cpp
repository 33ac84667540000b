#include "tools/capture/names.h"
#include "tools/capture/progress.h"

#include <gtest/gtest.h>

namespace varnock::capture {
namespace {

TEST(CaptureNames, SixDigitsAtLeastAndTheFormatsExtension)
{
    const struct {
        uint64_t number;
        Format format;
        const char* name;
    } cases[] = {
        {1, Format::Png, "frame-000001.png"},
        {42, Format::Bmp, "frame-000042.bmp"},
        {999999, Format::Pgm, "frame-999999.pgm"},
        {1000000, Format::Png, "frame-1000000.png"},
        {UINT64_MAX, Format::Pgm, "frame-18446744073709551615.pgm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frameFileName(c.number, c.format), c.name);
}

TEST(CaptureProgress, LinesSayFramesRatesAndResynchronisedRows)
{
    const struct {
        Tally now, before;
        double seconds;
        const char* progress;
        const char* summary;
    } cases[] = {
        {{10, 192000, 0, 0}, {8, 153600, 0, 0}, 0.5,
         "10 frames, 4.0 frames/s, 76800 bytes/s, 0 rows resynchronised by a flag",
         "10 frames, 192000 bytes in 0.5 s (20.0 frames/s, 384000 bytes/s), 0 rows resynchronised by a flag"},
        {{1, 1, 1, 0}, {}, 2.0, "1 frame, 0.5 frames/s, 0 bytes/s, 1 row resynchronised by a flag",
         "1 frame, 1 byte in 2.0 s (0.5 frames/s, 0 bytes/s), 1 row resynchronised by a flag"},
        {{0, 72, 3, 72}, {}, 0.0,
         "0 frames, 0.0 frames/s, 0 bytes/s, 3 rows resynchronised by a flag, 72 bytes dropped without a whole frame",
         "0 frames, 72 bytes in 0.0 s (0.0 frames/s, 0 bytes/s), 3 rows resynchronised by a flag, 72 bytes dropped "
         "without a whole frame"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(progressLine(c.now, c.before, c.seconds), c.progress);
        EXPECT_EQ(summaryLine(c.now, c.seconds), c.summary);
    }
}

}  // namespace
}  // namespace varnock::capture
