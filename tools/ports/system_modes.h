#pragma once
// What this system's ports allow of varnock-ports' questions. On Windows COMn
// is the system's own port: there are no links to name and no adapters told
// by their device names.
#include "tools/ports/options.h"

#include <string>

namespace varnock::ports {

// Why `mode` has no answer on this system; empty where it has one.
std::string modeUnavailable(PortsMode mode);

// Lines the usage text adds for this system; empty where none are needed.
std::string systemNote();

}  // namespace varnock::ports
