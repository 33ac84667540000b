#pragma once
// Before QApplication: the reason the viewer cannot reach a display, or an
// empty text when it may start (see display_check.h).
#include <string>

namespace varnock {

struct ViewerCommand;

std::string displayUnreachable(const ViewerCommand& command);

}  // namespace varnock
