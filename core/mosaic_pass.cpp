/*
 * Draws RGGB frames in colour, which needs neighbouring raw values before any pixel can be
 * painted. rasteriseShown therefore hands rasterisePass a MosaicSink, which stores each drawn
 * block as one cell and marks it reached. After the pass, Paint turns the cells into colours and
 * sends them to the real sink. Other pixel formats go straight to that sink.
 */
#include "core/mosaic_pass.h"

#include <algorithm>

#include "core/bayer.h"

namespace varnock::core {

PixelFormat shownPixels(bool rggbOffered, int32_t imageType)
{
    return rggbOffered && imageType == 1 ? PixelFormat::BayerRggb : PixelFormat::Grey8;
}

MosaicSink::MosaicSink(const RasterSettings& s)
{
    if (s.cols <= 0 || s.rows <= 0 || s.picWidth <= 0 || s.picHeight <= 0)
        return;
    m_cols = s.cols;
    m_scale = scaleFactor(s.picWidth, s.picHeight, s.cols, s.rows);
    // Rounded up so that a partly visible last row counts: height 100 at scale 3 gives 34 rows. A
    // scale of 0 must not reach the division.
    if (m_scale != 0)
        m_maxRows = (int64_t{s.picHeight} + m_scale - 1) / m_scale;
}

void MosaicSink::Put(int64_t col, int64_t row, uint8_t v)
{
    // Cells outside the picture are dropped, which also bounds how far the buffers grow.
    if (col < 0 || col >= m_cols || row < 0 || row >= m_maxRows)
        return;
    // The buffers grow downwards only. The row width is fixed, so resizing keeps each stored cell
    // at its index, and new cells start as not reached.
    if (row >= m_rows) {
        m_rows = row + 1;
        const auto cells = static_cast<std::size_t>(m_rows * m_cols);
        m_values.resize(cells, 0);
        m_reached.resize(cells, 0);
    }
    const auto at = static_cast<std::size_t>(row * m_cols + col);
    m_values[at] = v;
    m_reached[at] = 1;
}

void MosaicSink::SetPixel(int32_t x, int32_t y, uint8_t v)
{
    // A block of size 1, so it is stored only when the scale is 1.
    FillBlock(x, y, 1, v);
}

void MosaicSink::FillBlock(int64_t x, int64_t y, uint8_t s, uint8_t v)
{
    FillBlockRow(x, y, s, &v, 1);
}

void MosaicSink::FillBlockRow(int64_t x, int64_t y, uint8_t s, const uint8_t* values, std::size_t count)
{
    // A block of another size would not line up with the cell grid, so it is ignored.
    if (s == 0 || s != m_scale || x < 0 || y < 0)
        return;
    // Any pixel of a block names the same cell: at scale 4, x = 8 to 11 is column 2.
    const int64_t row = y / s;
    const int64_t col = x / s;
    for (std::size_t i = 0; i < count && col + static_cast<int64_t>(i) < m_cols; ++i)
        Put(col + static_cast<int64_t>(i), row, values[i]);
}

namespace {

// The bilinear rule over the cells reached only: a missing colour is the
// rounded mean of that colour's reached sites among the eight neighbours.
void DemosaicReached(const std::vector<uint8_t>& values, const std::vector<uint8_t>& reached, int64_t w,
                     int64_t h, std::vector<uint8_t>& rgb)
{
    for (int64_t y = 0; y < h; ++y) {
        for (int64_t x = 0; x < w; ++x) {
            const auto at = static_cast<std::size_t>(y * w + x);
            if (!reached[at])
                continue;
            unsigned sum[3] = {0, 0, 0};
            unsigned count[3] = {0, 0, 0};
            // The window is clipped to the grid, so edge cells average fewer neighbours.
            for (int64_t ny = std::max<int64_t>(y - 1, 0); ny <= std::min(y + 1, h - 1); ++ny) {
                for (int64_t nx = std::max<int64_t>(x - 1, 0); nx <= std::min(x + 1, w - 1); ++nx) {
                    const auto n = static_cast<std::size_t>(ny * w + nx);
                    if (!reached[n] || (nx == x && ny == y))
                        continue;
                    const int c = bayerSite(PixelFormat::BayerRggb, static_cast<int32_t>(nx), static_cast<int32_t>(ny));
                    sum[c] += values[n];
                    ++count[c];
                }
            }
            const int own = bayerSite(PixelFormat::BayerRggb, static_cast<int32_t>(x), static_cast<int32_t>(y));
            for (int c = 0; c < 3; ++c) {
                uint8_t v = 0;
                // The cell's own colour keeps its raw value. Others are rounded means: 10 and 13
                // give (23 + 1) / 2 = 12. A colour with no reached neighbour stays 0.
                if (c == own)
                    v = values[at];
                else if (count[c] != 0)
                    v = static_cast<uint8_t>((sum[c] + count[c] / 2) / count[c]);
                rgb[3 * at + static_cast<std::size_t>(c)] = v;
            }
        }
    }
}

}  // namespace

void MosaicSink::Paint(Rgb32Sink& target) const
{
    if (m_rows == 0)
        return;
    std::vector<uint8_t> rgb(m_values.size() * 3, 0);
    // demosaic takes no reached marks, so it is used only when there are no gaps; otherwise the
    // zeros of unreached cells would count as real values.
    if (std::all_of(m_reached.begin(), m_reached.end(), [](uint8_t r) { return r != 0; }))
        demosaic(PixelFormat::BayerRggb, m_values.data(), static_cast<int32_t>(m_cols),
                 static_cast<int32_t>(m_rows), rgb.data());
    else
        DemosaicReached(m_values, m_reached, m_cols, m_rows, rgb);

    std::vector<uint32_t> colours;
    for (int64_t r = 0; r < m_rows; ++r) {
        int64_t c = 0;
        while (c < m_cols) {
            const auto rowStart = static_cast<std::size_t>(r * m_cols);
            // Unreached cells are skipped, so nothing is painted over the target there.
            if (!m_reached[rowStart + static_cast<std::size_t>(c)]) {
                ++c;
                continue;
            }
            // One run of reached cells, one call.
            colours.clear();
            const int64_t first = c;
            for (; c < m_cols && m_reached[rowStart + static_cast<std::size_t>(c)]; ++c) {
                const uint8_t* px = &rgb[3 * (rowStart + static_cast<std::size_t>(c))];
                colours.push_back(Rgb32Sink::Rgb(px[0], px[1], px[2]));
            }
            // Converts cell positions back to picture pixels by multiplying with the scale.
            target.FillColourRow(first * m_scale, r * m_scale, m_scale, colours.data(), colours.size());
        }
    }
}

bool rasteriseShown(const RasterSettings& s, const std::vector<uint8_t>& rxData, int32_t* pRequest,
                    int32_t& imageShown, Rgb32Sink& sink)
{
    if (s.pixels != PixelFormat::BayerRggb)
        return rasterisePass(s, rxData, pRequest, imageShown, sink);
    MosaicSink mosaic(s);
    // The result is held back until after Paint, so the cells of an incomplete pass are drawn too.
    const bool complete = rasterisePass(s, rxData, pRequest, imageShown, mosaic);
    mosaic.Paint(sink);
    return complete;
}

}  // namespace varnock::core
