// --device on Windows: COMn is the system's port, reached through the device
// prefix that COM10 and up need; other names are opened as given.
#include "tools/capture/options.h"

#include <gtest/gtest.h>

namespace varnock::capture {
namespace {

TEST(CaptureOptions, ComNameIsTheSystemsPort)
{
    const struct {
        const char* given;
        const char* opened;
    } cases[] = {
        {"COM1", "\\\\.\\COM1"},
        {"com12", "\\\\.\\COM12"},
        {"Com256", "\\\\.\\COM256"},
        {"\\\\.\\COM300", "\\\\.\\COM300"},
        {"\\\\.\\CNCA0", "\\\\.\\CNCA0"},
        // Not port names: passed on for the port to refuse.
        {"COM0", "COM0"},
        {"COM07", "COM07"},
        {"COM257", "COM257"},
        {"COM3x", "COM3x"},
        {"vtty", "vtty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        for (const auto& args : {std::vector<std::string>{"--device", c.given},
                                 std::vector<std::string>{std::string("--device=") + c.given}}) {
            const auto result = parseCaptureOptions(args);
            ASSERT_TRUE(std::holds_alternative<CaptureOptions>(result));
            EXPECT_EQ(std::get<CaptureOptions>(result).device, c.opened);
        }
    }
}

// --port takes every number Windows gives an adapter, not only the viewer's
// COM1..COM15: new adapters and USB sockets often get 16 and up.
TEST(CaptureOptions, PortTakesComNamesUpTo256)
{
    for (const auto& [given, port] : {std::pair{"COM16", 16}, std::pair{"com200", 200}, std::pair{"COM256", 256}}) {
        const auto result = parseCaptureOptions({"--port", given});
        ASSERT_TRUE(std::holds_alternative<CaptureOptions>(result)) << given;
        EXPECT_EQ(std::get<CaptureOptions>(result).port, port);
    }
    const auto refused = parseCaptureOptions({"--port", "COM257"});
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_EQ(std::get<std::string>(refused), "--port wants COM1 to COM256, not \"COM257\"");
}

}  // namespace
}  // namespace varnock::capture
