#pragma once
// What this system offers of varnock-sim's ways to send. Windows has no
// pseudo-terminals: there the simulator writes to a COM port (--device COMn)
// and links nothing.
#include "tools/sim/options.h"

#include <string>

namespace varnock::sim {

// Why the options ask for what this system lacks; empty where it has it.
std::string modeUnavailable(const SimOptions& options);

// Lines the usage text adds for this system; empty where none are needed.
std::string systemNote();

}  // namespace varnock::sim
