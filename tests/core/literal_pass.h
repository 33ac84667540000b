#pragma once
// The pass written out step by step, one SetPixel per screen pixel, as the
// oracle for the rasteriser's faster walk. 64-bit counters keep it defined.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/pixel_sink.h"
#include "core/rasteriser.h"

namespace varnock::core::test {

// How far the literal steps got: whether the rows ran out before the bytes,
// the index of the next byte to read, and the flags met past column 0.
struct LiteralExtent {
    bool complete = false;
    int64_t next = 0;
    uint64_t resyncs = 0;
};

inline LiteralExtent LiteralPass(const RasterSettings& st, const std::vector<uint8_t>& data,
                                 int32_t* request, int32_t& shown, PixelSink& sink)
{
    LiteralExtent extent;
    if (*request == 0)
        return extent;
    if (st.cols == 0 || st.rows == 0) {
        *request = 0;
        return extent;
    }
    const auto sx = static_cast<uint8_t>(static_cast<uint64_t>(int64_t{st.picWidth} / st.cols));
    const auto sy = static_cast<uint8_t>(static_cast<uint64_t>(int64_t{st.picHeight} / st.rows));
    const int64_t s = std::min(sx, sy);
    const auto n = static_cast<int64_t>(data.size());
    if (n == 0) {
        *request = 0;
        return extent;
    }
    const auto fits = [](int64_t v) {
        return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
    };
    int64_t k = 0;
    // With M < 0 the row loop would only spin through N empty rows.
    for (int64_t r = 0; st.cols > 0 && r < st.rows; ++r) {
        for (int64_t c = 0; c < st.cols; ++c) {
            if (k >= n)
                goto done;
            if (st.protocol == Protocol::Custom && data[k] == st.flag) {
                if (c > st.cols / 2)
                    ++r;
                if (c != 0)
                    ++extent.resyncs;
                c = 0;
                ++k;
                if (k >= n)
                    goto done;
            }
            for (int64_t dx = 0; dx < s; ++dx)
                for (int64_t dy = 0; dy < s; ++dy)
                    if (fits(c * s + dx) && fits(r * s + dy))
                        sink.SetPixel(static_cast<int32_t>(c * s + dx),
                                      static_cast<int32_t>(r * s + dy), data[k]);
            ++k;
        }
    }
    extent.complete = true;
done:
    extent.next = k;
    shown = 1;
    *request = 0;
    return extent;
}

}  // namespace varnock::core::test
