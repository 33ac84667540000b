#include "tools/capture/sink.h"

#include <algorithm>
#include <cstring>

namespace varnock::capture {

GreySink::GreySink(uint8_t* pixels, int width, int height, std::size_t stride)
    : m_pixels(pixels)
    , m_width(pixels ? std::max(width, 0) : 0)
    , m_height(pixels ? std::max(height, 0) : 0)
    , m_stride(stride)
{
}

void GreySink::SetPixel(int32_t x, int32_t y, uint8_t v)
{
    if (x >= 0 && x < m_width && y >= 0 && y < m_height)
        m_pixels[static_cast<std::size_t>(y) * m_stride + static_cast<std::size_t>(x)] = v;
}

void GreySink::FillBlockRow(int64_t x, int64_t y, uint8_t s, const uint8_t* values, std::size_t count)
{
    // A recorder draws at scale 1: a run is a plain copy, clipped to the
    // area. Other scales take the general way, block by block.
    if (s != 1) {
        core::PixelSink::FillBlockRow(x, y, s, values, count);
        return;
    }
    if (count == 0 || y < 0 || y >= m_height || x >= m_width)
        return;
    // x may lie left of the area; the distances are exact in unsigned arithmetic.
    const uint64_t hidden = x < 0 ? 0 - static_cast<uint64_t>(x) : 0;
    if (hidden >= count)
        return;
    const int64_t left = std::max<int64_t>(x, 0);
    const std::size_t visible = std::min<uint64_t>(count - hidden, static_cast<uint64_t>(m_width - left));
    std::memcpy(m_pixels + static_cast<std::size_t>(y) * m_stride + static_cast<std::size_t>(left), values + hidden,
                visible);
}

}  // namespace varnock::capture
