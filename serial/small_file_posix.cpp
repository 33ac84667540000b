#include "serial/small_file.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace varnock::serial {

std::optional<QByteArray> readSmallRegularFile(const QString& path, qint64 limit)
{
    // A FIFO would block the open, a terminal the read; O_NONBLOCK keeps the
    // open from waiting, fstat keeps the read from anything but a file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> content;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= limit) {
        // One byte more than allowed, to see a file that grew since fstat.
        QByteArray bytes(static_cast<qsizetype>(limit) + 1, '\0');
        qsizetype got = 0;
        ssize_t n = 0;
        while (got < bytes.size()) {
            n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        if (n == 0 && got <= limit) {
            bytes.truncate(got);
            content = bytes;
        }
    }
    ::close(fd);
    return content;
}

}  // namespace varnock::serial
