#include "tests/driver/terminal_session.h"

#include <QFile>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace varnock::driver {

namespace {

// Runs in the child between fork and exec: a new session, and the terminal
// taken as its controlling terminal before "sleep" starts.
std::function<void()> takeAsControllingTerminal(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    return [name] {
        ::setsid();
        const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0 || ::ioctl(fd, TIOCSCTTY, 0) != 0)
            ::_exit(127);
    };
}

}  // namespace

TerminalSession::TerminalSession(const QString& terminalPath)
    : m_process(QStringLiteral("sleep"), {QStringLiteral("600")}, takeAsControllingTerminal(terminalPath))
{
}

}  // namespace varnock::driver
