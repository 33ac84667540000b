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

// The names a frame takes, and the hidden names it is written under first:
// only those are ever refused as --raw or cleared away as leftovers.
TEST(CaptureNames, FrameNamesAndUnfinishedFramesAreTold)
{
    const struct {
        const char* name;
        Format format;
        std::optional<uint64_t> number;
    } frames[] = {
        {"frame-000003.png", Format::Png, 3},     {"frame-1000000.bmp", Format::Bmp, 1000000},
        {"frame-000003.png", Format::Bmp, {}},    {"frame-000000.png", Format::Png, {}},
        {"frame-00003.png", Format::Png, {}},     {"frame-0000003.png", Format::Png, {}},
        {"frame-0001000000.png", Format::Png, {}}, {"frame-000003.png.bin", Format::Png, {}},
        {"frame-+00003.png", Format::Png, {}},    {"frame-.png", Format::Png, {}},
        {"xframe-000003.png", Format::Png, {}},   {"frame-99999999999999999999.pgm", Format::Pgm, {}},
    };
    for (const auto& f : frames)
        EXPECT_EQ(frameFileNumber(f.name, f.format), f.number) << f.name;

    const struct {
        const char* name;
        bool unfinished;
    } hidden[] = {
        {".frame-000001.png.Ab12Cd", true},  {".frame-000042.pgm.XXXXXX", true}, {".frame-1000000.bmp.000000", true},
        {"frame-000001.png.Ab12Cd", false},  {".frame-000001.png.Ab12C", false}, {".frame-000001.png.Ab12Cde", false},
        {".frame-000001.png.Ab-2Cd", false}, {".frame-000001.gif.Ab12Cd", false}, {".frame-000000.png.Ab12Cd", false},
        {".frame-000001.pngAAb12Cd", false}, {".raw.bin.Ab12Cd", false},          {".Ab12Cd", false},
        {".", false},                        {"", false},
    };
    for (const auto& h : hidden)
        EXPECT_EQ(isUnfinishedFrameFile(h.name), h.unfinished) << h.name;
}

// The run a temporary file names, which decides whether a new run may remove it.
TEST(CaptureNames, UnfinishedFramesNameTheirRun)
{
    EXPECT_EQ(unfinishedFrameFileName("frame-000001.png", 4321), ".frame-000001.png.4321.");
    const struct {
        const char* name;
        bool unfinished;
        std::optional<int64_t> run;
    } cases[] = {
        {".frame-000001.png.4321.Ab12Cd", true, 4321},
        {".frame-1000000.bmp.1.XXXXXX", true, 1},
        {".frame-000001.png.Ab12Cd", true, {}},  // older runs named none
        {".frame-000001.png.0.Ab12Cd", false, {}},
        {".frame-000001.png.04321.Ab12Cd", false, {}},
        {".frame-000001.png.-4321.Ab12Cd", false, {}},
        {".frame-000001.png.43x1.Ab12Cd", false, {}},
        {".frame-000001.png..Ab12Cd", false, {}},
        {".frame-000001.gif.4321.Ab12Cd", false, {}},
        {".frame-000001.png.99999999999999999999.Ab12Cd", false, {}},
        {".rec.bin.4321.Ab12Cd", false, {}},
        {".frame-000001.png.4321.Ab12C", false, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isUnfinishedFrameFile(c.name), c.unfinished) << c.name;
        EXPECT_EQ(unfinishedFrameFileRun(c.name), c.run) << c.name;
    }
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
        // Losses the line reported (Windows' overruns) are told at the end.
        {{2, 64, 0, 0, 0, 1}, {}, 1.0, "2 frames, 2.0 frames/s, 64 bytes/s, 0 rows resynchronised by a flag",
         "2 frames, 64 bytes in 1.0 s (2.0 frames/s, 64 bytes/s), 0 rows resynchronised by a flag, 1 line error "
         "(bytes lost or damaged before they were read)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(progressLine(c.now, c.before, c.seconds), c.progress);
        EXPECT_EQ(summaryLine(c.now, c.seconds), c.summary);
    }
}

}  // namespace
}  // namespace varnock::capture
