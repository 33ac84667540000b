/*
 * Opens a terminal read-only and non-blocking, and takes bytes with poll() followed by read(),
 * timed by the steady clock. readFor() measures by duration and readCount() by amount, while
 * drain() empties what is left between measurements.
 */
#include "bench/e2e/plain_reader.h"

#include "tests/driver/event_loop.h"


#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using namespace varnock::driver;

namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr int64_t kNsPerMs = 1000000;

}  // namespace

PlainReader::PlainReader(const QString& path)
{
    m_fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

PlainReader::~PlainReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

uint64_t PlainReader::readFor(double seconds, std::size_t clearAt)
{
    std::vector<uint8_t> buffer;
    uint8_t chunk[kChunk];
    uint64_t total = 0;
    const int64_t end = steadyNowNs() + static_cast<int64_t>(seconds * 1e9);
    for (int64_t now = steadyNowNs(); now < end; now = steadyNowNs()) {
        pollfd pfd{m_fd, POLLIN, 0};
        // The division rounds down, so one millisecond is added; otherwise the last fraction would
        // poll with a zero timeout and spin. The wait can overrun the end by about that much.
        if (::poll(&pfd, 1, static_cast<int>((end - now) / kNsPerMs) + 1) <= 0)
            continue;
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n <= 0)
            continue;
        buffer.insert(buffer.end(), chunk, chunk + n);
        if (buffer.size() >= clearAt) {
            buffer.clear();
            // clear() alone keeps the capacity; this asks for the memory back, so the next round
            // grows the buffer again.
            buffer.shrink_to_fit();
        }
        total += static_cast<uint64_t>(n);
    }
    return total;
}

int64_t PlainReader::readCount(std::size_t count, int timeoutMs)
{
    uint8_t chunk[kChunk];
    std::size_t got = 0;
    const int64_t end = steadyNowNs() + timeoutMs * kNsPerMs;
    while (got < count) {
        const int64_t now = steadyNowNs();
        if (now >= end)
            return -1;
        pollfd pfd{m_fd, POLLIN, 0};
        if (::poll(&pfd, 1, static_cast<int>((end - now) / kNsPerMs) + 1) <= 0)
            continue;
        // Capped at what is still missing, so bytes of a following frame stay in the terminal.
        const ssize_t n = ::read(m_fd, chunk, std::min(sizeof chunk, count - got));
        if (n > 0)
            got += static_cast<std::size_t>(n);
    }
    return steadyNowNs();
}

void PlainReader::drain()
{
    uint8_t chunk[kChunk];
    // Ends when the non-blocking read finds nothing and returns -1.
    while (::read(m_fd, chunk, sizeof chunk) > 0) {
    }
}
