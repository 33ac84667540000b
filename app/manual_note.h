#pragma once
// Where the viewer's manual is, for its --help: "man varnock" on POSIX; on
// Windows, which has no man, the text the packages carry beside the program.
#include <string>

namespace varnock::app {

std::string manualNote();

}  // namespace varnock::app
