#include "core/display_check.h"

#include <sstream>

namespace varnock::core {

DisplayNeed displayNeedBeforeQtAborts(const DisplayEnvironment& env)
{
    const std::vector<std::string> names = platformNames(env.platform);
    for (const std::string& name : names) {
        if (name != "xcb")
            return DisplayNeed::Start;  // offscreen, minimal, vnc, wayland...: Qt's to judge
    }
    // Without a platform Qt may choose Wayland when a compositor is named.
    if (names.empty() && !env.waylandDisplay.empty())
        return DisplayNeed::Start;
    return env.display.empty() ? DisplayNeed::NoDisplaySet : DisplayNeed::ProbeX;
}

std::vector<std::string> platformNames(const std::string& platform)
{
    // QT_QPA_PLATFORM may list fall-backs ("wayland;xcb"), each with options after ':'.
    std::vector<std::string> names;
    std::istringstream list(platform);
    for (std::string entry; std::getline(list, entry, ';');) {
        std::string name = entry.substr(0, entry.find(':'));
        if (!name.empty())
            names.push_back(std::move(name));
    }
    return names;
}

std::string noDisplayMessage(const std::string& display)
{
    const std::string what =
        display.empty() ? "DISPLAY is not set" : "the X server at " + display + " cannot be reached";
    return "no display: " + what + " (run it on a desktop, or without one as: xvfb-run varnock)";
}

}  // namespace varnock::core
