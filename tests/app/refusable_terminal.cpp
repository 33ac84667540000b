#include "tests/app/refusable_terminal.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <vector>

#include <stdlib.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <termios.h>
#include <unistd.h>

namespace {

QString failure(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

}  // namespace

RefusableTerminal::~RefusableTerminal()
{
    if (m_master >= 0)
        ::close(m_master);
    if (m_hostNamesake >= 0)
        ::close(m_hostNamesake);
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool RefusableTerminal::create(QString* error)
{
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    // Only this thread's view changes; with private propagation the mount
    // cannot reach the namespace the rest of the machine shares.
    static const int unshared =
        ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 ? 0 : errno;
    if (unshared != 0) {
        errno = unshared;
        *error = failure("a mount namespace of our own");
        return false;
    }
    const QByteArray dir = QFile::encodeName(m_dir.path());
    if (::mount("varnock-test", dir.constData(), "devpts", MS_NOSUID, "newinstance,ptmxmode=0666,mode=0600") != 0) {
        *error = failure("mounting a devpts instance");
        return false;
    }
    m_mounted = true;
    // A session's terminal is known by its device number only, and every
    // devpts instance numbers its terminals from 0: the instance's terminal
    // N is the machine's /dev/pts/N to that check, and a shell or another
    // test's session on that one made the port vanish. So this terminal
    // takes the number of a machine terminal held here, which no session
    // can have.
    unsigned int wanted = 0;
    m_hostNamesake = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_hostNamesake < 0 || ::ioctl(m_hostNamesake, TIOCGPTN, &wanted) != 0) {
        *error = failure("a terminal of the machine to hold");
        return false;
    }
    std::vector<int> below;  // the instance's lower numbers, given back once past them
    unsigned int index = 0;
    for (;;) {
        m_master = ::open(dir + "/ptmx", O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_master < 0 || ::ioctl(m_master, TIOCGPTN, &index) != 0 || index >= wanted)
            break;
        below.push_back(m_master);
    }
    for (const int fd : below)
        ::close(fd);
    int unlock = 0;
    if (m_master < 0 || index != wanted || ::ioctl(m_master, TIOCSPTLCK, &unlock) != 0) {
        *error = failure("a terminal of the instance");
        return false;
    }
    termios t{};
    if (::tcgetattr(m_master, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(m_master, TCSANOW, &t);
    }
    m_slavePath = m_dir.filePath(QString::number(index));
    return true;
}

bool RefusableTerminal::setRefused(bool refused, QString* error)
{
    // A bind remount changes this mount's flags only.
    unsigned long flags = MS_REMOUNT | MS_BIND | MS_NOSUID;
    if (refused)
        flags |= MS_NODEV;
    if (::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr, flags, nullptr) != 0) {
        *error = failure("remounting");
        return false;
    }
    return true;
}

bool RefusableTerminal::write(const QByteArray& bytes)
{
    return m_master >= 0 && ::write(m_master, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
}
