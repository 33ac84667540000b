/*
 * Asks the terminal driver how many written bytes still wait; a closed port or failed query gives
 * 0.
 */
#include "tools/sim/device.h"

#include <sys/ioctl.h>
#include <termios.h>

namespace varnock::sim {

std::size_t SimDevice::pendingBytes() const
{
    int waiting = 0;
    if (!m_port.isOpen() || ioctl(static_cast<int>(handle()), TIOCOUTQ, &waiting) != 0 || waiting < 0)
        return 0;
    return static_cast<std::size_t>(waiting);
}

}  // namespace varnock::sim
