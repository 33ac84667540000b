#include "core/rasteriser.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/frame_sizes.h"

namespace varnock::core {

namespace {

// Walks the buffer row by row. Bytes that land side by side in one row go to
// the sink as one run, so the cost is one call per run plus the bytes
// scanned, however far below row N the rows run. Says whether the buffer ran
// out before the rows did, and how many bytes it read.
PassExtent DrawRows(const RasterSettings& st, const uint8_t* data, std::size_t n, uint8_t scale,
                    PixelSink& sink)
{
    PassExtent extent;
    const int64_t cols = st.cols;
    const int64_t rows = st.rows;
    const int64_t half = cols / 2;
    // A flag outside 0..255 never equals a byte: the test is then skipped.
    const bool flagged = st.flagged();
    const auto flag = static_cast<uint8_t>(st.flag);

    std::size_t k = 0;
    // r and c are 64-bit: flags can push r past any 32-bit bound in a long buffer.
    for (int64_t r = 0; r < rows; ++r) {
        int64_t c = 0;
        while (c < cols) {
            if (k >= n) {
                extent.bytesUsed = n;
                return extent;
            }
            std::size_t first = k;
            if (flagged && data[k] == flag) {
                if (c > half)
                    ++r;  // a late flag begins the next row; an early one restarts this row
                if (c != 0)
                    ++extent.flagResyncs;
                c = 0;
                if (++k >= n) {
                    extent.bytesUsed = n;
                    return extent;
                }
                // The byte after a consumed flag is drawn whatever its value.
                first = k++;
            }
            // The run goes on to the end of the row or the buffer, and in the
            // flagged protocol stops before the next flag byte.
            const std::size_t limit = std::min(n, first + static_cast<std::size_t>(cols - c));
            std::size_t end = limit;
            if (flagged && k < limit) {
                if (const void* hit = std::memchr(data + k, flag, limit - k))
                    end = static_cast<std::size_t>(static_cast<const uint8_t*>(hit) - data);
            }
            if (scale != 0)
                sink.FillBlockRow(c * scale, r * scale, scale, data + first, end - first);
            c += static_cast<int64_t>(end - first);
            k = end;
        }
    }
    extent.complete = true;
    extent.bytesUsed = k;
    return extent;
}

}  // namespace

uint8_t scaleFactor(int32_t picWidth, int32_t picHeight, int32_t cols, int32_t rows)
{
    // Divided in 64 bits so that INT32_MIN / -1 has a value too; only the low
    // 8 bits of each quotient count.
    const auto sx = static_cast<uint8_t>(static_cast<uint64_t>(int64_t{picWidth} / cols));
    const auto sy = static_cast<uint8_t>(static_cast<uint64_t>(int64_t{picHeight} / rows));
    return std::min(sx, sy);
}

bool operator==(const RasterSettings& a, const RasterSettings& b)
{
    return static_cast<const FrameFormat&>(a) == static_cast<const FrameFormat&>(b) && a.picWidth == b.picWidth && a.picHeight == b.picHeight;
}

PassExtent drawPass(const RasterSettings& s, const uint8_t* data, std::size_t size, PixelSink& sink)
{
    if (s.cols == 0 || s.rows == 0 || size == 0)
        return {};
    if (s.cols < 0 || s.rows < 0) {
        PassExtent none;
        none.complete = true;
        return none;
    }
    return DrawRows(s, data, size, scaleFactor(s.picWidth, s.picHeight, s.cols, s.rows), sink);
}

bool rasterisePass(const RasterSettings& s, const std::vector<uint8_t>& rxData,
                   int32_t* pRequest, int32_t& imageShown, PixelSink& sink)
{
    if (pRequest == nullptr || *pRequest == 0)
        return false;
    if (s.cols == 0 || s.rows == 0 || rxData.empty()) {
        // No scale without M and N; an empty buffer only withdraws the request.
        *pRequest = 0;
        return false;
    }
    const uint8_t scale = scaleFactor(s.picWidth, s.picHeight, s.cols, s.rows);
    // Scale 0 draws nothing, and a negative M or N runs no loop: either way
    // only the end of the pass is left.
    bool complete = true;
    if (scale != 0 && s.cols > 0 && s.rows > 0)
        complete = DrawRows(s, rxData.data(), rxData.size(), scale, sink).complete;
    imageShown = 1;
    *pRequest = 0;
    return complete;
}

}  // namespace varnock::core
