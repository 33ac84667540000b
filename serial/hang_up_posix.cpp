/*
 * Polls without waiting and with no events requested, so only hang-up, error or invalid-descriptor
 * flags count.
 */
#include "serial/hang_up.h"

#include <poll.h>

namespace varnock::serial {

bool isHungUp(qintptr handle)
{
    pollfd pfd{static_cast<int>(handle), 0, 0};
    return ::poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace varnock::serial
