// Windows: the desktop is there for every program a user starts, so nothing
// is asked before Qt. Only a command that names X11 alone (-platform xcb, or
// QT_QPA_PLATFORM) asks for what Windows does not have: one line instead of
// Qt's abort. Any other platform is Qt's to judge, as on POSIX.
#include "app/display_probe.h"

#include "core/display_check.h"
#include "core/viewer_args.h"

#include <cstdlib>

namespace varnock::app {

std::string displayUnreachable(const core::ViewerCommand& command)
{
    const char* variable = std::getenv("QT_QPA_PLATFORM");
    const bool fromCommand = !command.platform.empty();
    const std::string platform = fromCommand ? command.platform : (variable ? variable : "");
    const std::vector<std::string> names = core::platformNames(platform);
    for (const std::string& name : names) {
        if (name != "xcb")
            return {};
    }
    if (names.empty())
        return {};
    return std::string("no display: ") + (fromCommand ? "-platform" : "QT_QPA_PLATFORM")
        + " names X11 (xcb), which Windows does not have; without it the viewer opens on the desktop";
}

}  // namespace varnock::app
