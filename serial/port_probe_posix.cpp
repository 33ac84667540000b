#include "serial/port_probe.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringList>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace varnock::serial {

namespace {

// Where QSerialPort keeps the lock of a device it opens: LCK..<file name> in
// the first of these folders that is readable and either holds that lock
// already or is writable.
QString qtLockFilePath(const QString& device)
{
    const QString name = QStringLiteral("/LCK..") + QFileInfo(device).fileName();
    const QStringList folders = {
        QStringLiteral("/var/lock"),        QStringLiteral("/etc/locks"),
        QStringLiteral("/var/spool/locks"), QStringLiteral("/var/spool/uucp"),
        QStringLiteral("/tmp"),             QStringLiteral("/var/tmp"),
        QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock"),
        QStandardPaths::writableLocation(QStandardPaths::TempLocation),
    };
    for (const QString& folder : folders) {
        const QFileInfo info(folder);
        if (info.isReadable() && (QFile::exists(folder + name) || info.isWritable()))
            return folder + name;
    }
    return {};
}

// Another live process holds the lock. Taking it for a moment and giving it
// back leaves nothing behind; a lock of a process that is gone is stale and
// does not count, as for QSerialPort.
bool lockedByAnotherProgram(const QString& device)
{
    const QString path = qtLockFilePath(device);
    if (path.isEmpty())
        return false;
    QLockFile lock(path);
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return lock.error() == QLockFile::LockFailedError;
    lock.unlock();
    return false;
}

}  // namespace

bool probeDevice(const QString& path)
{
    if (path.isEmpty() || lockedByAnotherProgram(path))
        return false;
    // No read or write is asked for, so the line is not taken over: no
    // controlling terminal, and no wait for a carrier. A line in exclusive
    // mode refuses the open (EBUSY), except to root, who asks the mode.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int exclusive = 0;
    const bool held = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
    ::close(fd);
    return !held;
}

}  // namespace varnock::serial
