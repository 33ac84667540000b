/*
 * Refuses options that need a pseudo-terminal, so only a named device without a link passes.
 */
#include "tools/sim/system_modes.h"

namespace varnock::sim {

std::string modeUnavailable(const SimOptions& options)
{
    if (options.link != 0)
        return "--link is not available on Windows: use --device COMn";
    // With a link and no device, the --link message above wins.
    if (options.device.empty())
        return "a new pseudo-terminal is not available on Windows: use --device COMn";
    return {};
}

std::string systemNote()
{
    return "\nWindows has no pseudo-terminals: there the simulator needs --device, and\n"
           "--link is not available.\n";
}

}  // namespace varnock::sim
