#include "serial/process_alive.h"

#include <QByteArray>
#include <QFile>

#include <signal.h>

#include <cerrno>
#include <limits>

namespace varnock::serial {

namespace {

// A zombie has ended and holds nothing, though its pid still answers until
// its parent reaps it. The state follows the name, which may hold ")".
bool zombie(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.read(4096);
    const qsizetype end = text.lastIndexOf(')');
    return end >= 0 && text.mid(end + 1).trimmed().startsWith('Z');
}

}  // namespace

bool processAlive(qint64 pid)
{
    // kill(0) and kill(-n) would ask about process groups, not one process.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    const auto id = static_cast<pid_t>(pid);
    return (::kill(id, 0) == 0 || errno == EPERM) && !zombie(id);
}

}  // namespace varnock::serial
