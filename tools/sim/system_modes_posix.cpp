/*
 * Refuses no options and adds nothing to the usage text.
 */
#include "tools/sim/system_modes.h"

namespace varnock::sim {

std::string modeUnavailable(const SimOptions&)
{
    return {};
}

std::string systemNote()
{
    return {};
}

}  // namespace varnock::sim
