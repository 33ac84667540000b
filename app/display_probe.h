#pragma once
// Before QApplication: the reason the viewer cannot reach a display, or an
// empty text when it may start (see display_check.h).
#include <string>

namespace varnock::core {
struct ViewerCommand;
}

namespace varnock::app {

std::string displayUnreachable(const core::ViewerCommand& command);

}  // namespace varnock::app
