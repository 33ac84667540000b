/*
 * Plays the device end of a pseudo-terminal: the constructor opens the master, unlocks the slave
 * and makes the line raw, and later calls work on that one descriptor, where -1 means closed.
 * Queued output passes from write() through m_pending to flush(), which hands over what the
 * terminal takes and leaves the rest to a socket notifier that calls flush() again from the event
 * loop. sendPaced() goes round that queue and writes to the master directly from the calling
 * thread. Closing drops the queue along with the descriptor.
 */
#include "tests/driver/pty.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include "tests/driver/event_loop.h"
#include "serial/port_map.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace varnock::driver {

int32_t ptyLineSpeed(int fd);  // pty_speed.cpp

PseudoTerminal::PseudoTerminal(bool keepSlaveOpen)
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0)
        return;
    char name[128] = {};
    // The slave can be opened only after grantpt() and unlockpt(), so its name is kept only when
    // all three calls succeed; otherwise the object ends up with master -1 and an empty path.
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0 || ptsname_r(m_master, name, sizeof name) != 0) {
        closeMaster();
        return;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    // termios calls on the master act on the slave's settings: a raw line.
    termios t{};
    if (tcgetattr(m_master, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(m_master, TCSANOW, &t);
    }
    if (keepSlaveOpen)
        m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

PseudoTerminal::~PseudoTerminal()
{
    if (!m_link.isEmpty())
        QFile::remove(m_link);
    closeMaster();
    if (m_slave >= 0)
        ::close(m_slave);
}

bool PseudoTerminal::linkAs(int n)
{
    const QDir folder(varnock::serial::PortMap::portsFolder());
    if (!folder.mkpath(QStringLiteral(".")))
        return false;
    const QString link = folder.filePath(QStringLiteral("com%1").arg(n));
    // QFile::link() does not replace an existing name, so the old link goes first.
    QFile::remove(link);
    if (!QFile::link(m_slavePath, link))
        return false;
    // A second call with another number drops the earlier link; with the same number m_link equals
    // link, and removing it would delete the link just made.
    if (!m_link.isEmpty() && m_link != link)
        QFile::remove(m_link);
    m_link = link;
    return true;
}

void PseudoTerminal::write(const QByteArray& bytes)
{
    if (m_master < 0)
        return;
    m_pending += bytes;
    flush();
}

void PseudoTerminal::flush()
{
    bool full = false;
    while (!m_pending.isEmpty()) {
        const ssize_t n = ::write(m_master, m_pending.constData(), static_cast<size_t>(m_pending.size()));
        if (n > 0) {
            m_pending.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Full: go on once the reader has made room. Any other failure leaves
        // the bytes queued, and waitWritten() reports that they never left.
        full = n < 0 && errno == EAGAIN;
        break;
    }
    if (full && !m_writable) {
        m_writable = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Write);
        QObject::connect(m_writable.get(), &QSocketNotifier::activated, [this] { flush(); });
    }
    // Enabled only while bytes wait on a full terminal: a writable master would otherwise fire the
    // notifier on every turn of the loop.
    if (m_writable)
        m_writable->setEnabled(full);
}

bool PseudoTerminal::waitWritten(int timeoutMs)
{
    return processEventsUntil([this] { return m_pending.isEmpty(); }, timeoutMs);
}

int PseudoTerminal::unreadBySlave() const
{
    int n = -1;
    if (m_slave < 0 || ioctl(m_slave, FIONREAD, &n) != 0)
        return -1;
    return n;
}

termios PseudoTerminal::lineAttributes() const
{
    termios t{};
    tcgetattr(m_master, &t);
    return t;
}

qint32 PseudoTerminal::lineSpeed() const
{
    return m_master < 0 ? -1 : ptyLineSpeed(m_master);
}

void PseudoTerminal::closeMaster()
{
    // The notifier goes before the descriptor it watches is closed.
    m_writable.reset();
    m_pending.clear();
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

int64_t PseudoTerminal::sendPaced(const std::vector<uint8_t>& bytes, uint32_t baud) const
{
    // A reader that has taken nothing for this long has stopped.
    constexpr int kStallMs = 10000;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // An 8N1 line carries baud / 10 bytes a second; wake once a millisecond.
    const double bytesPerSecond = baud / 10.0;
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        std::size_t size = bytes.size() - offset;
        if (baud > 0) {
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            // At 115200 baud 11520 bytes a second are due: after 10 ms that is 115, so with offset
            // 100 at most 15 go now. The figure counts from the start, so late wake-ups are caught
            // up instead of adding delay.
            const auto due = static_cast<std::size_t>(elapsed * bytesPerSecond);
            if (due <= offset) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            size = std::min(size, due - offset);
        }
        const ssize_t n = ::write(m_master, bytes.data() + offset, size);
        if (n > 0) {
            offset += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Full: wait for the reader, but not for ever.
        pollfd pfd{m_master, POLLOUT, 0};
        if (n == 0 || errno != EAGAIN || ::poll(&pfd, 1, kStallMs) <= 0)
            return -1;
    }
    return steadyNowNs();
}

}  // namespace varnock::driver
