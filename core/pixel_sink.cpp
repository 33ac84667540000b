#include "core/pixel_sink.h"

#include <limits>

namespace varnock::core {

namespace {

constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax = std::numeric_limits<int32_t>::max();

}  // namespace

// A coordinate beyond 32 bits lies outside every area SetPixel can address.
void PixelSink::FillBlock(int64_t x, int64_t y, uint8_t s, uint8_t v)
{
    if (x > kMax || y > kMax)
        return;  // also keeps x + s and y + s from overflowing
    for (int64_t px = x; px < x + s; ++px) {
        if (px < kMin)
            continue;
        for (int64_t py = y; py < y + s; ++py) {
            if (py >= kMin)
                SetPixel(static_cast<int32_t>(px), static_cast<int32_t>(py), v);
        }
    }
}

void PixelSink::FillBlockRow(int64_t x, int64_t y, uint8_t s, const uint8_t* values,
                             std::size_t count)
{
    // Stepped rather than multiplied, and stopped past the 32-bit range, so
    // no block origin overflows.
    int64_t bx = x;
    for (std::size_t i = 0; i < count && bx <= kMax; ++i, bx += s)
        FillBlock(bx, y, s, values[i]);
}

}  // namespace varnock::core
