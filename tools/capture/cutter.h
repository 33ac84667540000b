#pragma once
// Cuts a byte stream into frames. With one byte a pixel (grey8, the Bayer
// mosaics) the frames are the viewer's: a frame starts at the first byte (or
// the byte after the previous frame); the viewer's own pass draws it at
// scale 1 into an M x N picture, and it ends at the last byte that pass
// used. With wider pixels a frame is N rows of exactly M pixels; in the
// custom protocol each row is the flag and then its bytes, and a row whose
// flag is not where it must be is dropped while the reader finds the next
// flag. A frame that runs out of bytes waits for more. Pure code, standard
// library only.
#include "core/frame_format.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnock::capture {

class FrameCutter {
public:
    explicit FrameCutter(const core::FrameFormat& format);

    // Bytes as they came from the line.
    void append(const uint8_t* data, std::size_t size);

    // The next frame, when the bytes hold one: its pixel bytes, N rows of
    // M x bytes-a-pixel, top first, without flags; pixels the viewer's pass
    // did not reach are 0 (black). The bytes stay valid until the next call.
    // Nothing when the bytes do not hold a whole frame yet.
    //
    // A pass costs the bytes it reads, so a frame is tried only once as many
    // bytes wait as a frame takes on the wire, and after a try that ran out,
    // once an eighth more came. quiet tries at once: the line has paused or
    // the run ends, and no frame may wait for bytes that are not coming.
    const std::vector<uint8_t>* next(bool quiet = false);

    // Bytes taken but not yet part of a frame (nor dropped).
    std::size_t pendingBytes() const { return m_bytes.size() - m_start; }
    uint64_t frames() const { return m_frames; }
    // Rows that a flag restarted or began early, in the frames cut so far;
    // with wide pixels, the times a row's flag was missing and the reader
    // looked for the next one.
    uint64_t resyncedRows() const { return m_resyncs; }
    // Bytes given up because no frame completed in them (see dropLimit()),
    // or, with wide pixels, because their row's flag was missing.
    uint64_t droppedBytes() const { return m_dropped; }

    // A pass that has not completed within this many bytes never will in a
    // way the viewer shows either: the viewer empties its buffer once it
    // holds two frames. Those bytes are dropped and cutting starts afresh at
    // the next one. Only the custom protocol can get there, with rows longer
    // than half a row and shorter than a row.
    std::size_t dropLimit() const { return m_dropLimit; }

private:
    const std::vector<uint8_t>* nextByViewerPass(bool quiet);
    const std::vector<uint8_t>* nextByRows(bool quiet);
    void drop(std::size_t count);

    core::FrameFormat m_format;
    std::size_t m_frameBytes;   // a frame on the wire
    std::size_t m_rowBytes;     // a row's pixels
    std::size_t m_dropLimit;
    std::vector<uint8_t> m_bytes;
    std::size_t m_start = 0;    // first byte of the next frame (or row)
    std::size_t m_nextTry;      // bytes past m_start that make the next try worth it
    std::size_t m_lastTry = 0;  // bytes past m_start at the last try that ran out
    std::size_t m_rowsHeld = 0; // wide pixels: rows of the next frame already in m_picture
    bool m_inStep = true;       // wide pixels: no flag missing since the last whole row
    std::vector<uint8_t> m_picture;
    uint64_t m_frames = 0;
    uint64_t m_resyncs = 0;
    uint64_t m_dropped = 0;
};

}  // namespace varnock::capture
