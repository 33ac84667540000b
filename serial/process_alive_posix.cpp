#include "serial/process_alive.h"

#include <signal.h>

#include <cerrno>
#include <limits>

namespace varnock::serial {

bool processAlive(qint64 pid)
{
    // kill(0) and kill(-n) would ask about process groups, not one process.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace varnock::serial
