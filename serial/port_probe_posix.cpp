#include "serial/port_probe.h"

#include "serial/lock_file.h"
#include "serial/process_alive.h"
#include "serial/session_terminal.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace varnock::serial {

namespace {

// A character device the kernel files under another class than tty (a
// watchdog, a disk) is not opened at all: for some an open alone acts.
// Pseudo-terminals have no entry there; isatty() decides for them.
bool characterDeviceOfAnotherClass(dev_t device)
{
    const QString subsystem = QStringLiteral("/sys/dev/char/%1:%2/subsystem").arg(major(device)).arg(minor(device));
    const QString target = QFileInfo(subsystem).canonicalFilePath();
    return !target.isEmpty() && QFileInfo(target).fileName() != QLatin1String("tty");
}

}  // namespace

QString lockFilePath(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString name = QLatin1Char('/') + lockFileName(path);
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

bool heldByLockFile(const QString& path)
{
    const QString lock = lockFilePath(path);
    if (lock.isEmpty() || !QFileInfo::exists(lock))
        return false;
    QFile file(lock);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const std::optional<qint64> pid = lockHolderPid(file.read(256));
    return pid && processAlive(*pid);
}

bool probeDevice(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::stat(name.constData(), &st) != 0 || !S_ISCHR(st.st_mode) || characterDeviceOfAnotherClass(st.st_rdev))
        return false;
    // QSerialPort locks by the name it opens, so the path the open will use is the one to ask about.
    if (heldByLockFile(path) || isSessionTerminal(path))
        return false;
    // No read or write is asked for, so the line is not taken over: no
    // controlling terminal, and no wait for a carrier. A line in exclusive
    // mode refuses the open (EBUSY), except to root, who asks the mode.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool terminal = ::isatty(fd) == 1;
    int exclusive = 0;
    const bool held = terminal && ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
    ::close(fd);
    return terminal && !held;
}

}  // namespace varnock::serial
