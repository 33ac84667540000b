// varnock-sim on Windows: COM ports only. COMn is the system's port through
// the device prefix; its own pseudo-terminal and links are refused.
#include "tools/sim/options.h"
#include "tools/sim/system_modes.h"

#include <gtest/gtest.h>

namespace varnock::sim {
namespace {

// Checks which Windows device path a --device value becomes, and which parsed options
// modeUnavailable turns down, with the exact message. Both tests parse through this helper, so a
// refused mode must still parse without error. A parse error marks the test failed but does not
// stop it: default options come back and the row's comparison still runs.
SimOptions parsed(const std::vector<std::string>& args)
{
    const auto result = parseSimOptions(args);
    if (const auto* error = std::get_if<std::string>(&result)) {
        ADD_FAILURE() << "refused: " << *error;
        return {};
    }
    return std::get<SimOptions>(result);
}

TEST(SimOptions, ComNameIsTheSystemsPort)
{
    // COM names match in any letter case and come out in capitals behind the prefix, so com12
    // opens \\.\COM12. A path that already has the prefix stays as it is.
    const struct {
        std::vector<std::string> args;
        const char* opened;
    } cases[] = {
        {{"--device", "COM5"}, "\\\\.\\COM5"},
        {{"--device=com12"}, "\\\\.\\COM12"},
        {{"--replay", "rec.bin", "--device", "Com3"}, "\\\\.\\COM3"},
        {{"--device", "\\\\.\\CNCA0"}, "\\\\.\\CNCA0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(parsed(c.args).device, c.opened);
    }
}

TEST(SimOptions, WhatWindowsLacksIsRefused)
{
    // A row with --link and no device gets the --link message, not the one about the
    // pseudo-terminal.
    const struct {
        std::vector<std::string> args;
        const char* refusal;  // empty: the simulator runs
    } cases[] = {
        {{}, "a new pseudo-terminal is not available on Windows: use --device COMn"},
        {{"--frames", "3"}, "a new pseudo-terminal is not available on Windows: use --device COMn"},
        {{"--link", "com3"}, "--link is not available on Windows: use --device COMn"},
        {{"--replay", "rec.bin", "--link", "com2"}, "--link is not available on Windows: use --device COMn"},
        {{"--device", "COM3"}, ""},
        {{"--device", "COM3", "--replay", "rec.bin", "--loop"}, ""},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args)
            line += a + " ";
        SCOPED_TRACE(line);
        EXPECT_EQ(modeUnavailable(parsed(c.args)), c.refusal);
    }
    EXPECT_NE(simUsage().find("--link is not available"), std::string::npos);
}

}  // namespace
}  // namespace varnock::sim
