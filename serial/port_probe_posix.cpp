#include "serial/port_probe.h"

#include "serial/lock_file.h"
#include "serial/process_alive.h"
#include "serial/session_terminal.h"
#include "serial/small_file.h"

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

// QLockFile's text (pid, program, host, a few lines) and the HDB forms are
// far shorter; a bigger "lock" is no lock.
constexpr qint64 kLockFileLimit = 4096;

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
    // Anyone may put a FIFO or a link to a terminal here: such a lock is not
    // read but held.
    const std::optional<QByteArray> content = readSmallRegularFile(lock, kLockFileLimit);
    if (!content)
        return true;
    const std::optional<qint64> pid = lockHolderPid(*content);
    return pid && processAlive(*pid);
}

namespace {

// The lock of `path` is stale (it names no running process) but this user
// cannot remove it (another user's, in a sticky folder), so the open, which
// would replace it, fails: such a port is not offered as free.
bool staleLockInTheWay(const QString& path)
{
    const QString lock = lockFilePath(path);
    if (lock.isEmpty() || !QFileInfo::exists(lock) || heldByLockFile(path))
        return false;
    const QByteArray folder = QFile::encodeName(QFileInfo(lock).absolutePath());
    struct stat dir, file;
    if (::stat(folder.constData(), &dir) != 0 || ::lstat(QFile::encodeName(lock).constData(), &file) != 0)
        return false;
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return true;
    const uid_t me = ::geteuid();
    return (dir.st_mode & S_ISVTX) && me != 0 && file.st_uid != me && dir.st_uid != me;
}

}  // namespace

bool probeDevice(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::stat(name.constData(), &st) != 0 || !S_ISCHR(st.st_mode) || characterDeviceOfAnotherClass(st.st_rdev))
        return false;
    // QSerialPort locks by the name it opens, so the path the open will use is the one to ask about.
    if (heldByLockFile(path) || staleLockInTheWay(path) || isSessionTerminal(path))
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
