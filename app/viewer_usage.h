#pragma once
// What `varnock --help`, `--version` and a refused command line print.
#include <string>

namespace varnock::app {

// "Varnock 1.0.0.1" and a newline.
std::string viewerVersionText();

// Usage, one paragraph on what the viewer shows, where to read more, the options.
std::string viewerHelpText();

// The short usage that follows a refused command line.
std::string viewerUsageText();

}  // namespace varnock::app
