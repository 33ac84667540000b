#include "tools/sim/pty.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace varnock::sim {

SimPty::~SimPty()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool SimPty::open(std::string* error)
{
    const auto fail = [&](const char* what) {
        if (error)
            *error = std::string(what) + ": " + std::strerror(errno);
        return false;
    };
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0)
        return fail("cannot open a pseudo-terminal");
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        return fail("cannot unlock the pseudo-terminal");
    char name[128];
    if (ptsname_r(m_master, name, sizeof name) != 0)
        return fail("cannot name the pseudo-terminal");
    m_path = name;
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_slave < 0)
        return fail("cannot open the pseudo-terminal's own side");

    // Raw: no echo back into the master, no line editing, all 8 bits through.
    termios tio;
    if (tcgetattr(m_slave, &tio) != 0)
        return fail("cannot read the terminal settings");
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    if (tcsetattr(m_slave, TCSANOW, &tio) != 0)
        return fail("cannot set the terminal raw");
    return true;
}

std::size_t SimPty::pendingBytes() const
{
    // Bytes written to the master wait in the terminal's buffer until a
    // kernel worker moves them to the slave's queue, which TIOCINQ counts;
    // the master's TIOCOUTQ counts neither. A poll of the slave with its
    // queue empty does that move at once, so after it an empty queue means
    // an empty pair.
    if (m_slave < 0)
        return 0;
    pollfd slave = {m_slave, POLLIN, 0};
    ::poll(&slave, 1, 0);
    int waiting = 0;
    if (ioctl(m_slave, TIOCINQ, &waiting) != 0 || waiting < 0)
        return 0;
    return static_cast<std::size_t>(waiting);
}

}  // namespace varnock::sim
