// --device on POSIX: a path, as on any command line.
#include "tools/capture/options.h"

#include <gtest/gtest.h>

namespace varnock::capture {
namespace {

std::string joined(const std::vector<std::string>& args)
{
    std::string line;
    for (const auto& a : args)
        line += "[" + a + "] ";
    return line;
}

// The serial port would look a bare relative name up under /dev; --device
// takes a path as any command line does, relative to the working folder.
TEST(CaptureOptions, RelativeDeviceIsAPathInTheWorkingFolder)
{
    const struct {
        const char* given;
        const char* opened;
    } cases[] = {
        {"vtty", "./vtty"},       {"sub/vtty", "./sub/vtty"}, {"ttyUSB0", "./ttyUSB0"},
        {".vtty", "./.vtty"},     {"..vtty", "./..vtty"},     {"./vtty", "./vtty"},
        {"../up/vtty", "../up/vtty"}, {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"/tmp/./vtty", "/tmp/./vtty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(common::devicePathAsGiven(c.given), c.opened);
        for (const auto& args : {std::vector<std::string>{"--device", c.given},
                                 std::vector<std::string>{std::string("--device=") + c.given}}) {
            const auto result = parseCaptureOptions(args);
            ASSERT_TRUE(std::holds_alternative<CaptureOptions>(result)) << joined(args);
            EXPECT_EQ(std::get<CaptureOptions>(result).device, c.opened) << joined(args);
        }
    }
}

}  // namespace
}  // namespace varnock::capture
