// POSIX desktops: X11 or Wayland from the environment; an X server is asked
// the way Qt's own X11 plugin asks it, by connecting.
#include "app/display_probe.h"

#include "core/display_check.h"
#include "core/viewer_args.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace varnock::app {
namespace {

std::string fromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool xServerAnswers(const std::string& display)
{
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

}  // namespace

std::string displayUnreachable(const core::ViewerCommand& command)
{
    core::DisplayEnvironment env;
    env.platform = command.platform.empty() ? fromEnvironment("QT_QPA_PLATFORM") : command.platform;
    env.display = command.display.empty() ? fromEnvironment("DISPLAY") : command.display;
    env.waylandDisplay = fromEnvironment("WAYLAND_DISPLAY");
    switch (core::displayNeedBeforeQtAborts(env)) {
    case core::DisplayNeed::Start:
        return {};
    case core::DisplayNeed::NoDisplaySet:
        return core::noDisplayMessage({});
    case core::DisplayNeed::ProbeX:
        return xServerAnswers(env.display) ? std::string() : core::noDisplayMessage(env.display);
    }
    return {};
}

}  // namespace varnock::app
