// POSIX desktops: X11 or Wayland from the environment; an X server is asked
// the way Qt's own X11 plugin asks it, by connecting.
#include "app/display_probe.h"

#include "core/display_check.h"
#include "core/viewer_args.h"

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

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

// A compositor listens on WAYLAND_DISPLAY, a socket in XDG_RUNTIME_DIR
// unless the name is a path; Qt's Wayland plugin connects to it.
bool waylandCompositorAnswers(const std::string& name)
{
    const std::string runtime = fromEnvironment("XDG_RUNTIME_DIR");
    if (name.front() != '/' && runtime.empty())
        return false;
    const std::string path = name.front() == '/' ? name : runtime + '/' + name;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

}  // namespace

std::string displayUnreachable(const core::ViewerCommand& command)
{
    core::DisplayEnvironment env;
    env.platform = command.platform.empty() ? fromEnvironment("QT_QPA_PLATFORM") : command.platform;
    env.display = command.display.empty() ? fromEnvironment("DISPLAY") : command.display;
    env.waylandDisplay = fromEnvironment("WAYLAND_DISPLAY");
    // A Wayland display no compositor serves: Qt falls back to X11, and
    // aborts when that is not there either.
    if (!env.waylandDisplay.empty() && !waylandCompositorAnswers(env.waylandDisplay))
        env.waylandDisplay.clear();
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
