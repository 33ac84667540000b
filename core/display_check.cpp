#include "core/display_check.h"

#include <sstream>

namespace varnock::core {

DisplayNeed displayNeedBeforeQtAborts(const DisplayEnvironment& env)
{
    // QT_QPA_PLATFORM may list fall-backs ("wayland;xcb"), each with options after ':'.
    bool namesOne = false;
    std::istringstream list(env.platform);
    for (std::string entry; std::getline(list, entry, ';');) {
        const std::string name = entry.substr(0, entry.find(':'));
        if (name.empty())
            continue;
        namesOne = true;
        if (name != "xcb")
            return DisplayNeed::Start;  // offscreen, minimal, vnc, wayland...: Qt's to judge
    }
    // Without a platform Qt may choose Wayland when a compositor is named.
    if (!namesOne && !env.waylandDisplay.empty())
        return DisplayNeed::Start;
    return env.display.empty() ? DisplayNeed::NoDisplaySet : DisplayNeed::ProbeX;
}

std::string noDisplayMessage(const std::string& display)
{
    const std::string what =
        display.empty() ? "DISPLAY is not set" : "the X server at " + display + " cannot be reached";
    return "no display: " + what + " (run it on a desktop, or without one as: xvfb-run varnock)";
}

}  // namespace varnock::core
