#pragma once
// Whether the viewer can reach a display, decided before QApplication
// exists: Qt aborts the program with several lines of its own when its
// platform plugin finds no display. Pure code; the probe of an X server is
// the caller's.
#include <string>
#include <vector>

namespace varnock::core {

struct DisplayEnvironment {
    std::string platform;        // -platform, else QT_QPA_PLATFORM ("name[:options];...")
    std::string display;         // -display, else DISPLAY
    std::string waylandDisplay;  // WAYLAND_DISPLAY
};

enum class DisplayNeed {
    Start,         // a platform that needs no display, or one left to Qt
    NoDisplaySet,  // X11 is the only choice and no display is named
    ProbeX,        // X11 is the only choice: the X server at display must answer
};

// Conservative: anything but X11 alone is left to Qt.
DisplayNeed displayNeedBeforeQtAborts(const DisplayEnvironment& env);

// The platforms a -platform value or QT_QPA_PLATFORM lists, in order, without
// their options: "xcb:nograb;offscreen" lists xcb, then offscreen.
std::vector<std::string> platformNames(const std::string& platform);

// The line for a display that is not there (display empty: not set).
std::string noDisplayMessage(const std::string& display);

}  // namespace varnock::core
