#pragma once
// Writes the frames one after another as numbered files in the output
// folder, each whole or not at all.
#include "capture_gate.h"
#include "capture_options.h"

#include <cstdint>
#include <string>
#include <vector>

namespace varnock::capture {

class FrameFiles {
public:
    FrameFiles(const std::string& folder, Format format, int cols, int rows);

    // Creates the folder when missing. Returns the reason of a failure.
    std::string prepare();

    // Writes the next frame (cols x rows grey levels). Returns the reason of
    // a failure; the files before it stay as they are.
    std::string write(const std::vector<uint8_t>& pixels);

    uint64_t written() const { return m_written; }

    // From another thread: waits for a file being written to be whole, then
    // lets no other begin, so that the process may end at once.
    void cancel() { m_gate.cancel(); }

private:
    std::string m_folder;
    Format m_format;
    int m_cols;
    int m_rows;
    uint64_t m_written = 0;
    std::vector<uint8_t> m_file;  // kept between frames: no allocation per frame
    WriteGate m_gate;
};

}  // namespace varnock::capture
