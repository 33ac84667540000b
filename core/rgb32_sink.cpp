/*
 * Writes clipped pixels into image memory that the sink points to but does not own, so that memory
 * must outlive it. Grey and coloured blocks share one row routine, which receives a function from
 * block index to colour. It clips the whole row first, so the loops visit only blocks and lines
 * that can show.
 */
#include "core/rgb32_sink.h"

#include <algorithm>

namespace varnock::core {

// A null pointer or a negative size becomes an empty area, so later calls write nothing.
Rgb32Sink::Rgb32Sink(uint32_t* pixels, int width, int height, std::ptrdiff_t bytesPerLine)
    : m_pixels(pixels)
    , m_width(pixels ? std::max(width, 0) : 0)
    , m_height(pixels ? std::max(height, 0) : 0)
    , m_bytesPerLine(bytesPerLine)
{
}

uint32_t* Rgb32Sink::Line(int64_t y) const
{
    // The offset is counted in bytes because lines may be padded; y must already be clipped.
    return reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(m_pixels)
                                       + y * m_bytesPerLine);
}

void Rgb32Sink::SetPixel(int32_t x, int32_t y, uint8_t v)
{
    if (x >= 0 && x < m_width && y >= 0 && y < m_height)
        Line(y)[x] = Grey(v);
}

void Rgb32Sink::FillBlock(int64_t x, int64_t y, uint8_t s, uint8_t v)
{
    FillBlockRow(x, y, s, &v, 1);
}

void Rgb32Sink::FillBlockRow(int64_t x, int64_t y, uint8_t s, const uint8_t* values,
                             std::size_t count)
{
    FillRow(x, y, s, count, [values](uint64_t i) { return Grey(values[i]); });
}

void Rgb32Sink::FillColourRow(int64_t x, int64_t y, uint8_t s, const uint32_t* colours, std::size_t count)
{
    FillRow(x, y, s, count, [colours](uint64_t i) { return colours[i]; });
}

template <typename ColourOf>
void Rgb32Sink::FillRow(int64_t x, int64_t y, uint8_t s, std::size_t count, ColourOf colourOf)
{
    if (s == 0 || count == 0 || x >= m_width || y >= m_height)
        return;
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t bottom = std::min<int64_t>(y + s, m_height);  // y < m_height: no overflow
    if (top >= bottom)
        return;

    // Only the blocks that touch columns 0..width-1: [first, end). Unsigned
    // arithmetic keeps any 64-bit x defined; the distances are exact.
    const uint64_t step = s;
    const uint64_t ux = static_cast<uint64_t>(x);
    // With x = -5, s = 4, width 10 and five blocks, hidden is 5 and first is 1, since block 0 ends
    // left of the area. reach is 15, so end is 4: blocks 1 to 3 start at -1, 3 and 7, and the
    // visible span is columns 0 to 9.
    const uint64_t hidden = x < 0 ? 0 - ux : 0;  // columns left of the area
    const uint64_t first = hidden / step;
    const uint64_t reach = static_cast<uint64_t>(m_width) - ux;  // x up to the right edge
    const uint64_t end = std::min<uint64_t>(count, (reach + step - 1) / step);
    if (first >= end)
        return;

    const auto blockX = [&](uint64_t i) { return static_cast<int64_t>(ux + i * step); };
    const int64_t left = std::max<int64_t>(blockX(first), 0);
    const int64_t right = std::min<int64_t>(blockX(end), m_width);
    uint32_t* line = Line(top);

    // The first visible line is built block by block, the others copy it.
    if (s == 1) {
        // One-pixel blocks are never cut in part, so block first lies exactly at column left.
        for (uint64_t i = first; i < end; ++i)
            line[left + static_cast<int64_t>(i - first)] = colourOf(i);
    } else {
        for (uint64_t i = first; i < end; ++i) {
            const int64_t bx = blockX(i);
            // Both ends are clamped because the first and the last block may be only partly
            // visible.
            std::fill(line + std::max<int64_t>(bx, 0), line + std::min<int64_t>(bx + s, m_width),
                      colourOf(i));
        }
    }
    for (int64_t py = top + 1; py < bottom; ++py)
        std::copy(line + left, line + right, Line(py) + left);
}

}  // namespace varnock::core
