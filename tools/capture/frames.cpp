#include "tools/capture/frames.h"

#include "tools/capture/encode.h"
#include "tools/capture/file.h"
#include "tools/capture/names.h"
#include "core/pixel_decode.h"
#include "serial/process_alive.h"

#include <filesystem>
#include <optional>
#include <system_error>

// Paths are UTF-8 strings: u8path, since on Windows a path made from a plain
// string reads it in the ANSI code page.
namespace varnock::capture {

FrameFiles::FrameFiles(const std::string& folder, Format format, int cols, int rows)
    : FrameFiles(folder, format, core::FrameFormat{cols, rows})
{
}

FrameFiles::FrameFiles(const std::string& folder, Format format, const core::FrameFormat& frame,
                       std::optional<core::Colormap> colormap, std::optional<core::LevelRange> range)
    : m_folder(folder), m_format(format), m_frame(frame), m_colormap(colormap)
{
    const bool deep = core::pixelFormatInfo(frame.pixels).kind == core::PictureKind::Grey16;
    m_range = range.value_or(core::LevelRange{false, 0, deep ? frame.deepMax() : 255u});
}

std::string FrameFiles::prepare()
{
    namespace fs = std::filesystem;
    std::error_code error;
    // The folders that are missing, so that a run that cannot start leaves none.
    m_created.clear();
    const fs::path given = fs::u8path(m_folder);
    fs::path folder = fs::absolute(given, error).lexically_normal();
    if (!folder.has_filename())  // "shots/"
        folder = folder.parent_path();
    for (std::error_code missing; !error && folder.has_relative_path()
         && !fs::exists(fs::symlink_status(folder, missing));
         folder = folder.parent_path())
        m_created.push_back(folder.u8string());
    error.clear();
    fs::create_directories(given, error);
    if (error)
        return "cannot create the folder " + m_folder + ": " + error.message();
    if (!fs::is_directory(given, error))
        return "cannot write frames to " + m_folder + ": not a folder";
    return {};
}

void FrameFiles::undoPrepare()
{
    std::error_code error;
    // remove() takes a folder only when it is empty.
    for (const std::string& folder : m_created)
        std::filesystem::remove(std::filesystem::u8path(folder), error);
    m_created.clear();
}

int FrameFiles::removeUnfinished()
{
    int removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(std::filesystem::u8path(m_folder), error), end;
         !error && it != end; it.increment(error)) {
        std::error_code gone;
        const std::string name = it->path().filename().u8string();
        // Another recorder writing into this folder now keeps its files.
        const std::optional<int64_t> run = unfinishedFrameFileRun(name);
        if (isUnfinishedFrameFile(name) && !(run && serial::processAlive(*run)) && it->is_regular_file(gone)
            && std::filesystem::remove(it->path(), gone))
            ++removed;
    }
    return removed;
}

std::string FrameFiles::write(const std::vector<uint8_t>& pixels)
{
    std::string error;
    if (m_frame.pixels == core::PixelFormat::Grey8 && !m_colormap) {
        if (!encodePicture(m_format, pixels, m_frame.cols, m_frame.rows, m_file, &error))
            return error;
    } else {
        core::decodePixels(m_frame, pixels.data(), m_picture);
        const core::Picture* shown = &m_picture;
        if (m_colormap) {
            core::applyColormap(m_picture, *m_colormap, m_range, m_coloured);
            shown = &m_coloured;
        }
        if (!encodePicture(m_format, *shown, m_file, &error))
            return error;
    }
    error = writeWholeFile(m_folder, frameFileName(m_written + 1, m_format), m_file.data(), m_file.size(), &m_gate);
    if (error.empty())
        ++m_written;
    return error;
}

std::string rawOverwrittenByAFrame(const CaptureOptions& options)
{
    if (options.raw.empty() || !options.writesFrames())
        return {};
    namespace fs = std::filesystem;
    std::error_code error;
    // A link is followed first, also to a file not there yet: the open of
    // --raw creates the file it names, which a frame might then replace.
    fs::path raw = fs::absolute(fs::u8path(options.raw), error);
    std::error_code missing;  // a name not there yet is no failure
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(raw, missing)); ++hops) {
        const fs::path target = fs::read_symlink(raw, missing);
        if (missing)
            break;
        raw = target.is_absolute() ? target : raw.parent_path() / target;
    }
    raw = fs::weakly_canonical(raw, error);
    if (error)
        return {};
    fs::path out = fs::weakly_canonical(fs::absolute(fs::u8path(options.outDir), error), error);
    if (!out.has_filename())  // "shots/"
        out = out.parent_path();
    if (error || raw.parent_path() != out)
        return {};
    const std::optional<uint64_t> number = frameFileNumber(raw.filename().u8string(), options.format);
    if (!number || (options.frames && *number > *options.frames))
        return {};
    return "--raw " + options.raw + " is where frame " + std::to_string(*number) + " goes in --out "
        + options.outDir + "; give the recording another name or folder";
}

}  // namespace varnock::capture
