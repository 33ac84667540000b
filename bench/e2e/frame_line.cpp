/*
 * Sets up a pseudo-terminal pair in the constructor, optionally publishes its slave under a COM
 * name, and feeds bytes into the master from send(). All descriptors are non-blocking, so send()
 * does its own waiting and can give up on a reader that has stalled. A failed set-up leaves
 * m_master at -1, which is what isValid() tests.
 */
#include "frame_line.h"

#include "bench_dialog.h"
#include "port_map.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

FrameLine::FrameLine()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0)
        return;
    char name[128] = {};
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0 || ptsname_r(m_master, name, sizeof name) != 0) {
        ::close(m_master);
        // Back to -1 so that isValid() reports the failure and the destructor does not close the
        // descriptor a second time.
        m_master = -1;
        return;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    termios t{};
    if (tcgetattr(m_master, &t) == 0) {
        // Raw mode stops the terminal layer from echoing, translating carriage returns or holding
        // bytes back until a line ends, any of which would alter binary frames.
        cfmakeraw(&t);
        tcsetattr(m_master, TCSANOW, &t);
    }
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

FrameLine::~FrameLine()
{
    if (!m_link.isEmpty())
        QFile::remove(m_link);
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool FrameLine::linkAs(int n)
{
    const QDir folder(PortMap::portsFolder());
    if (!folder.mkpath(QStringLiteral(".")))
        return false;
    const QString link = folder.filePath(QStringLiteral("com%1").arg(n));
    // QFile::link() does not overwrite, so a link left by an earlier run has to go first.
    QFile::remove(link);
    if (!QFile::link(m_slavePath, link))
        return false;
    m_link = link;
    return true;
}

namespace {

// A reader that has taken nothing for this long has stopped.
constexpr int kStallMs = 10000;

}  // namespace

int64_t FrameLine::send(const std::vector<uint8_t>& bytes, uint32_t baud) const
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // An 8N1 line carries baud / 10 bytes a second; wake once a millisecond.
    const double bytesPerSecond = baud / 10.0;
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        std::size_t size = bytes.size() - offset;
        if (baud > 0) {
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            // Total bytes the line would have carried by now. At 9600 baud that is 960 a second,
            // so after 10 ms 9 are due; with 5 already sent, the next write is limited to 4.
            // Counting from the start keeps sleep errors from adding up.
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
