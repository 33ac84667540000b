#include "tools/common/line_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace varnock::common {
namespace {

// A terminal set to return at once (as QSerialPort sets it) reads 0 bytes
// when nothing waits, as it does after a hang-up, which the wait tells.
long moved(ssize_t n, std::string* error)
{
    if (n >= 0)
        return static_cast<long>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return 0;
    if (error)
        *error = std::strerror(errno);
    return -1;
}

}  // namespace

long readSome(NativeHandle line, uint8_t* data, std::size_t size, std::string* error)
{
    ssize_t n;
    do {
        n = ::read(static_cast<int>(line), data, size);
    } while (n < 0 && errno == EINTR);
    return moved(n, error);
}

long writeSome(NativeHandle line, const uint8_t* data, std::size_t size, std::string* error)
{
    ssize_t n;
    do {
        n = ::write(static_cast<int>(line), data, size);
    } while (n < 0 && errno == EINTR);
    return moved(n, error);
}

}  // namespace varnock::common
