/*
 * Screens a recording by file type, then opens it and hands it out in pieces. open() does not
 * repeat the type check, so the caller makes it first. next() carries on from the stream position
 * and loop flag that open() set.
 */
#include "tools/sim/replay.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace varnock::sim {

std::string replaySourceThatCouldHang(const std::string& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(std::filesystem::u8path(path), error);
    // A missing or unreadable file is left to open(), which says why.
    if (error || status.type() == std::filesystem::file_type::regular)
        return {};
    return "the recording " + path + " is not a regular file: a FIFO, a pipe or a device is not replayed";
}

std::string ReplayFile::open(const std::string& path, bool loop)
{
    m_path = path;
    m_loop = loop;
    // Cleared so that a stale code from an earlier call is not reported as the reason.
    errno = 0;
    m_file.open(std::filesystem::u8path(path), std::ios::binary);
    if (!m_file)
        return "cannot read the recording " + path + ": " + (errno ? std::strerror(errno) : "cannot open it");
    if (loop && m_file.peek() == std::ifstream::traits_type::eof())
        return "the recording " + path + " is empty: nothing to loop";
    m_file.clear();
    return {};
}

bool ReplayFile::next(std::vector<uint8_t>& piece, std::size_t maxBytes, std::string* error)
{
    piece.resize(maxBytes);
    // The second attempt is for the rewind: 100 bytes with maxBytes 64 give 64, 36, then 64 again
    // when looping. A file emptied meanwhile ends here instead of spinning.
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_file.read(reinterpret_cast<char*>(piece.data()), static_cast<std::streamsize>(maxBytes));
        const auto got = static_cast<std::size_t>(m_file.gcount());
        if (m_file.bad()) {
            if (error)
                *error = "cannot read the recording " + m_path;
            piece.clear();
            return false;
        }
        if (got > 0) {
            piece.resize(got);
            m_file.clear();  // a short read at the end sets eof; the next read says so
            return true;
        }
        if (!m_loop)
            break;
        // The empty read set failbit, and seekg() does nothing while that is set.
        m_file.clear();
        m_file.seekg(0);
    }
    piece.clear();
    return false;
}

}  // namespace varnock::sim
