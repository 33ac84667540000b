// Windows has no pseudo-terminals; the option parser refuses the mode before
// this is reached.
#include "tools/sim/pty.h"

namespace varnock::sim {

SimPty::~SimPty() = default;

bool SimPty::open(std::string* error)
{
    if (error)
        *error = "a new pseudo-terminal is not available on Windows: use --device COMn";
    return false;
}

std::size_t SimPty::pendingBytes() const
{
    return 0;
}

}  // namespace varnock::sim
