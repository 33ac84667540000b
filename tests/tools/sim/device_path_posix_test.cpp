// --device on POSIX: a path, as on any command line.
#include "tools/sim/options.h"

#include <gtest/gtest.h>

namespace varnock::sim {
namespace {

// A relative path names a file in the working folder, not one under /dev.
TEST(SimOptions, RelativeDeviceIsAPathInTheWorkingFolder)
{
    const struct {
        std::vector<std::string> args;
        const char* opened;
    } cases[] = {
        {{"--device", "vtty"}, "./vtty"},
        {{"--device=sub/vtty"}, "./sub/vtty"},
        {{"--device", "../vtty"}, "../vtty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const auto result = parseSimOptions(c.args);
        ASSERT_TRUE(std::holds_alternative<SimOptions>(result));
        EXPECT_EQ(std::get<SimOptions>(result).device, c.opened);
    }
}

}  // namespace
}  // namespace varnock::sim
