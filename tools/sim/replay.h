#pragma once
// The bytes of a recording for varnock-sim --replay, read piece by piece so
// that a recording of any length costs no more memory than a piece. Pure
// code, standard library only.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace varnock::sim {

// A FIFO, a pipe or a device can keep open() or read() waiting for ever, out
// of reach of the stop signals; only a regular file (or a link to one) is
// replayed. Returns why path is refused, empty when it may be opened.
std::string replaySourceThatCouldHang(const std::string& path);

class ReplayFile {
public:
    // Returns the reason of a failure, empty on success. An empty file that
    // should loop is refused: it would send nothing, for ever.
    std::string open(const std::string& path, bool loop);

    // Fills piece with the next bytes, at most maxBytes; starts again at the
    // beginning after the end when looping. Returns false at the end (piece
    // empty) or on a read error (error set).
    bool next(std::vector<uint8_t>& piece, std::size_t maxBytes, std::string* error);

private:
    std::ifstream m_file;
    std::string m_path;
    bool m_loop = false;
};

}  // namespace varnock::sim
