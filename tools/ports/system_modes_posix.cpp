/*
 * Answers every mode and adds nothing to the usage text.
 */
#include "tools/ports/system_modes.h"

namespace varnock::ports {

std::string modeUnavailable(PortsMode)
{
    return {};
}

std::string systemNote()
{
    return {};
}

}  // namespace varnock::ports
