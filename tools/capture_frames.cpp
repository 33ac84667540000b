/*
 * Encodes each picture into a reused buffer, then writes it under the next number. prepare() comes
 * first, as it makes the folder that write() puts its files in.
 */
#include "capture_frames.h"

#include "capture_encode.h"
#include "capture_file.h"
#include "capture_names.h"

#include <filesystem>
#include <system_error>

namespace varnock::capture {

FrameFiles::FrameFiles(const std::string& folder, Format format, int cols, int rows)
    : m_folder(folder), m_format(format), m_cols(cols), m_rows(rows)
{
}

std::string FrameFiles::prepare()
{
    // With an error_code the filesystem calls report failures here instead of throwing.
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    if (error)
        return "cannot create the folder " + m_folder + ": " + error.message();
    if (!std::filesystem::is_directory(m_folder, error))
        return "cannot write frames to " + m_folder + ": not a folder";
    return {};
}

std::string FrameFiles::write(const std::vector<uint8_t>& pixels)
{
    std::string error;
    if (!encodePicture(m_format, pixels, m_cols, m_rows, m_file, &error))
        return error;
    // Numbers start at 1, and the count moves on only after success, so a failed write leaves no
    // gap in the numbering.
    error = writeWholeFile(m_folder, frameFileName(m_written + 1, m_format), m_file.data(), m_file.size(), &m_gate);
    if (error.empty())
        ++m_written;
    return error;
}

}  // namespace varnock::capture
