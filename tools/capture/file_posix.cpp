// POSIX: temporary files by mkstemp, rename over the target, plain write().
#include "tools/capture/file.h"

#include "tools/capture/gate.h"
#include "tools/capture/names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

namespace varnock::capture {
namespace {

std::string failure(const std::string& path, int error)
{
    return "cannot write " + path + ": " + std::strerror(error);
}

// Writes all of data; a short write (the disk filling up) is tried again so
// that the call that fails gives the reason. Returns 0 or the errno.
int writeAll(int fd, const uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

// The process's file-creation mask, read once: umask() can only be read by setting it.
mode_t creationMask()
{
    static const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return mask;
}

}  // namespace

std::string writeWholeFile(const std::string& folder, const std::string& name, const uint8_t* data,
                           std::size_t size, WriteGate* gate)
{
    const std::string path = folder + '/' + name;
    if (gate && !gate->enter())
        return failure(path, ECANCELED);
    struct Leave {
        WriteGate* gate;
        ~Leave()
        {
            if (gate)
                gate->leave();
        }
    } leave{gate};
    // Hidden, so that "frame-*" never matches a file still being written.
    // Named after this run too, so that another recorder into the folder
    // tells it from the leftover of a run that was killed.
    std::string temporary = folder + "/" + unfinishedFrameFileName(name, ::getpid()) + "XXXXXX";
    std::vector<char> templateName(temporary.begin(), temporary.end());
    templateName.push_back('\0');
    const int fd = ::mkostemp(templateName.data(), O_CLOEXEC);
    if (fd < 0)
        return failure(path, errno);
    temporary = templateName.data();
    int error = writeAll(fd, data, size);
    // mkstemp makes the file private; a frame file gets the usual permissions.
    if (error == 0 && ::fchmod(fd, 0666 & ~creationMask()) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return failure(path, error);
    }
    return {};
}

void failWritesPastTheSizeLimit()
{
    // Without this, SIGXFSZ ends the process; ignored, write() fails with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
}

RawRecording::~RawRecording()
{
    if (m_file >= 0)
        ::close(static_cast<int>(m_file));
}

std::string RawRecording::open(const std::string& path)
{
    m_path = path;
    m_file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_file < 0)
        return failure(path, errno);
    return {};
}

std::string RawRecording::append(const uint8_t* data, std::size_t size)
{
    if (m_file < 0)
        return {};
    const int error = writeAll(static_cast<int>(m_file), data, size);
    return error == 0 ? std::string() : failure(m_path, error);
}

std::string RawRecording::close()
{
    if (m_file < 0)
        return {};
    const int fd = static_cast<int>(m_file);
    m_file = -1;
    return ::close(fd) == 0 ? std::string() : failure(m_path, errno);
}

}  // namespace varnock::capture
