#pragma once
// Writes the frames one after another as numbered files in the output
// folder, each whole or not at all.
#include "tools/capture/gate.h"
#include "tools/capture/options.h"
#include "core/colormap.h"
#include "core/picture.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnock::capture {

class FrameFiles {
public:
    FrameFiles(const std::string& folder, Format format, int cols, int rows);
    // Frames of that format, through the colour map when there is one.
    FrameFiles(const std::string& folder, Format format, const core::FrameFormat& frame,
               std::optional<core::Colormap> colormap = std::nullopt,
               std::optional<core::LevelRange> range = std::nullopt);

    // Creates the folder when missing. Returns the reason of a failure.
    std::string prepare();
    // Removes the folders prepare() created (they are empty), for a run that
    // cannot start after all.
    void undoPrepare();
    // Removes the hidden files of frames a killed run was writing (and only
    // those) from the folder; returns how many.
    int removeUnfinished();

    // Writes the next frame: its pixel bytes as the cutter gives them (for
    // grey8, cols x rows grey levels). Returns the reason of a failure; the
    // files before it stay as they are.
    std::string write(const std::vector<uint8_t>& pixels);

    uint64_t written() const { return m_written; }

    // From another thread: waits for a file being written to be whole, then
    // lets no other begin, so that the process may end at once.
    void cancel() { m_gate.cancel(); }

private:
    std::string m_folder;
    Format m_format;
    core::FrameFormat m_frame;
    std::optional<core::Colormap> m_colormap;
    core::LevelRange m_range;
    core::Picture m_picture;  // kept between frames, as m_file is
    core::Picture m_coloured;
    uint64_t m_written = 0;
    std::vector<std::string> m_created;  // by prepare(), the deepest first
    std::vector<uint8_t> m_file;  // kept between frames: no allocation per frame
    WriteGate m_gate;
};

// A recording given by --raw in the output folder under a name a frame
// takes would be replaced by that frame, and the bytes lost: the message
// that refuses it, empty when the two never meet. The paths are compared
// after following links and dots, also when the folder is not there yet.
std::string rawOverwrittenByAFrame(const CaptureOptions& options);

}  // namespace varnock::capture
