/*
 * Refuses the two modes that need device names or links, and adds a matching note to the usage
 * text.
 */
#include "tools/ports/system_modes.h"

namespace varnock::ports {

std::string modeUnavailable(PortsMode mode)
{
    switch (mode) {
    case PortsMode::Adapters:
        return "--adapters is not available on Windows: COM ports are not told apart by device names there";
    case PortsMode::FreeLink:
        return "--free-link is not available on Windows: COM ports are the system's own, with no links";
    // An empty string lets main go on with the mode.
    default:
        return {};
    }
}

std::string systemNote()
{
    return "\nOn Windows, COMn is the system's port \\\\.\\COMn (n = 1..15), listed when it\n"
           "opens; --adapters and --free-link are not available there.\n";
}

}  // namespace varnock::ports
