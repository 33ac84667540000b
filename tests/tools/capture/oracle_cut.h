#pragma once
// The frames the viewer's rules make of a stream, written out with the
// literal pass: from each frame's first byte, the pass at scale 1 into an
// M x N picture (pixels it does not reach black); the next frame starts at
// the byte after the last one it read. A stretch of two frames' worth of
// bytes without a whole frame is dropped.
#include "tools/capture/options.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/core/grid_sink.h"
#include "tests/core/literal_pass.h"

namespace varnock::capture::test {

struct OracleCut {
    std::vector<std::vector<uint8_t>> frames;
    std::vector<std::size_t> ends;  // the byte after each frame
    uint64_t resyncs = 0;
    uint64_t dropped = 0;
};

inline OracleCut oracleCut(int cols, int rows, Protocol protocol, uint8_t flag, const std::vector<uint8_t>& stream)
{
    const core::RasterSettings settings{cols, rows, static_cast<int32_t>(protocol), flag, cols, rows};
    const std::size_t limit = 2 * common::FrameFormat{cols, rows, protocol}.wireSize();
    OracleCut cut;
    std::size_t start = 0;
    while (start < stream.size()) {
        const std::size_t span = std::min(stream.size() - start, limit);
        const std::vector<uint8_t> bytes(stream.begin() + static_cast<std::ptrdiff_t>(start),
                                         stream.begin() + static_cast<std::ptrdiff_t>(start + span));
        varnock::core::test::GridSink sink(cols, rows);
        int32_t request = 1, shown = 0;
        const varnock::core::test::LiteralExtent pass = varnock::core::test::LiteralPass(settings, bytes, &request, shown, sink);
        if (pass.complete) {
            std::vector<uint8_t> picture;
            picture.reserve(sink.grid.cells.size());
            for (int cell : sink.grid.cells)
                picture.push_back(static_cast<uint8_t>(cell == varnock::core::test::kUntouched ? 0 : cell));
            cut.frames.push_back(std::move(picture));
            cut.resyncs += pass.resyncs;
            start += static_cast<std::size_t>(pass.next);
            cut.ends.push_back(start);
        } else if (span == limit) {
            cut.dropped += limit;
            start += limit;
        } else {
            break;
        }
    }
    return cut;
}

}  // namespace varnock::capture::test
