/*
 * Checks the decision taken ahead of Qt: start as usual, probe the X server first, or report that
 * no display is set. It rests on the platform list, the X display and the Wayland display, which
 * are passed in as strings, so these cases need no display of their own. platformNames cuts the
 * list into names, noDisplayMessage words the refusal, and parseViewerArgs yields the platform and
 * display named on the command line.
 */
#include "core/display_check.h"
#include "core/viewer_args.h"

#include <gtest/gtest.h>

namespace varnock::core {
namespace {

TEST(DisplayCheck, OnlyX11AloneIsCheckedBeforeQt)
{
    // X11 stands alone when xcb is the sole name, or when there is no name and no Wayland display.
    // A display string then leads to a probe, since being set does not prove that a server
    // answers.
    const struct {
        DisplayEnvironment env;  // platform, display, Wayland display
        DisplayNeed need;
    } cases[] = {
        // Nothing named: Qt would try X11.
        {{"", "", ""}, DisplayNeed::NoDisplaySet},
        {{"", ":0", ""}, DisplayNeed::ProbeX},
        {{"", "remote:10.0", ""}, DisplayNeed::ProbeX},
        {{"xcb", "", ""}, DisplayNeed::NoDisplaySet},
        {{"xcb", ":1", ""}, DisplayNeed::ProbeX},
        {{"xcb:nograb", "", ""}, DisplayNeed::NoDisplaySet},
        {{";xcb;", "", ""}, DisplayNeed::NoDisplaySet},
        // X11 asked for by name: a compositor does not help.
        {{"xcb", "", "wayland-0"}, DisplayNeed::NoDisplaySet},
        // Platforms without a display, or with a fall-back to one, start as usual.
        {{"offscreen", "", ""}, DisplayNeed::Start},
        {{"minimal", "", ""}, DisplayNeed::Start},
        {{"vnc:size=800x600", "", ""}, DisplayNeed::Start},
        {{"xcb;offscreen", "", ""}, DisplayNeed::Start},
        // Wayland is Qt's to judge.
        {{"wayland", "", ""}, DisplayNeed::Start},
        {{"wayland-egl;xcb", "", ""}, DisplayNeed::Start},
        {{"", "", "wayland-0"}, DisplayNeed::Start},
    };
    for (const auto& c : cases) {
        // The brackets keep empty strings visible in a failure report.
        SCOPED_TRACE("platform [" + c.env.platform + "] display [" + c.env.display + "] wayland ["
                     + c.env.waylandDisplay + "]");
        EXPECT_EQ(displayNeedBeforeQtAborts(c.env), c.need);
    }
}

TEST(DisplayCheck, PlatformNamesWithoutTheirOptions)
{
    using Names = std::vector<std::string>;
    // The list is split at semicolons, each entry is cut at its colon, and empty results are
    // dropped, so ":nograb" yields no name. The order is kept.
    const struct {
        const char* platform;
        Names names;
    } cases[] = {
        {"", {}},
        {";", {}},
        {"xcb", {"xcb"}},
        {"xcb:nograb;offscreen", {"xcb", "offscreen"}},
        {";wayland-egl;;xcb;", {"wayland-egl", "xcb"}},
        {":nograb", {}},
        {"windows:darkmode=1", {"windows"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform);
        EXPECT_EQ(platformNames(c.platform), c.names);
    }
}

TEST(DisplayCheck, MessageSaysWhatIsMissingAndWhatToDo)
{
    // An empty name means the variable is not set; any other is quoted as unreachable. The whole
    // text is compared, so a change of wording has to be made here too.
    EXPECT_EQ(noDisplayMessage(""),
              "no display: DISPLAY is not set (run it on a desktop, or without one as: xvfb-run varnock)");
    EXPECT_EQ(noDisplayMessage(":5"), "no display: the X server at :5 cannot be reached (run it on a desktop, or "
                                      "without one as: xvfb-run varnock)");
}

// Qt's own -platform and -display win over the environment; the parser keeps them.
TEST(DisplayCheck, CommandLineNamesThePlatformAndTheDisplay)
{
    // One or two dashes are accepted, and the last platform given wins: offscreen replaces xcb.
    const ViewerCommand command = parseViewerArgs({"-display", ":3", "--platform", "xcb", "-platform", "offscreen"});
    EXPECT_EQ(command.action, ViewerAction::Run);
    EXPECT_EQ(command.platform, "offscreen");
    EXPECT_EQ(command.display, ":3");
    EXPECT_EQ(parseViewerArgs({}).platform, "");
}

}  // namespace
}  // namespace varnock::core
