// Windows: the simulator makes no links (the option parser refuses --link),
// and no signal ends a process there that a handler could tidy up after.
#include "tools/sim/link_guard.h"

namespace varnock::sim {

void guardLinkAgainstSignals(const std::string&, const std::string&, const std::string&, const std::string&)
{
}

void releaseLinkGuard()
{
}

}  // namespace varnock::sim
