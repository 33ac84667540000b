#include "port_probe.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

bool probeDevice(const QString& path)
{
    if (path.isEmpty())
        return false;
    // No read or write is asked for, so the line is not taken over: no
    // controlling terminal, and no wait for a carrier.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
