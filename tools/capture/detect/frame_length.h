#pragma once
// How long a frame is, once the row length is known: from the pauses a
// device makes between frames, from whole frames that repeat, or from the
// rows where the picture changes. Standard library only.
#include "tools/capture/detect/stream.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace varnock::capture::detect {

struct PauseEvidence {
    std::vector<uint64_t> at;  // offsets where bytes came again after a pause
    uint64_t length = 0;       // bytes between pauses, when they agree; 0 when not
    int agreeing = 0;          // spans between pauses of exactly that length
    int others = 0;            // spans of another length that is not a multiple of it
    int onBeat = 0;            // pauses a whole number of lengths from the most common place
};

// A pause is a silence of at least 20 ms beyond the time the bytes of the
// read after it took on the line, and at least 8 times the longest silence
// inside the stream's busy stretches.
PauseEvidence findPauses(const Stream& stream);

// Rows as compared: a few bytes sampled from each row of period bytes,
// rows counted from start.
struct RowSamples {
    uint64_t period = 0;
    uint64_t start = 0;
    int width = 0;                 // samples a row
    std::vector<uint8_t> samples;  // rows x width
    uint64_t rows() const { return width ? samples.size() / static_cast<uint64_t>(width) : 0; }
    // Mean absolute difference of two rows.
    double difference(uint64_t a, uint64_t b) const;
};

RowSamples sampleRows(const std::vector<uint8_t>& bytes, uint64_t start, uint64_t period, uint64_t maxRows);

struct RowRepeat {
    uint64_t rows = 0;       // frame length in rows; 0 when none
    double closeness = 0;    // 1 - difference / baseline at that lag
    double runnerUp = 0;     // the best closeness at a lag that is not a multiple
    double consecutiveAlike = 0;  // share of neighbouring rows that are the same
    uint64_t framesCompared = 0;  // whole frames of rows compared at that lag
};

// The smallest lag in rows at which the rows repeat (frames that look alike).
RowRepeat findRowRepeat(const RowSamples& rows);

struct ChangeRows {
    uint64_t rows = 0;       // spacing of the rows where the picture changes, when regular
    uint64_t firstAt = 0;    // the first row that changes
    int changes = 0;
    bool regular = false;
    bool alternating = false;  // the stretches between changes come back every other one (bands)
};

// For pictures whose rows are all alike within a frame: the rows at which
// the content changes.
ChangeRows findChangeRows(const RowSamples& rows);

struct FrameEdges {
    uint64_t rows = 0;   // frame length in rows; 0 when no clean edge
    int edges = 0;       // frame starts seen
    double margin = 0;   // the smallest edge against the largest change elsewhere
};

// For a scene that moves: a frame's last row and the next frame's first are
// two ends of the picture, usually further apart than any two neighbouring
// rows inside it. The smallest spacing at which every such change stands
// clear above every other.
FrameEdges findFrameEdges(const RowSamples& rows);

}  // namespace varnock::capture::detect
