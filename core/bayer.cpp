#include "core/bayer.h"

#include <vector>

namespace varnock::core {
namespace {

// The colour of the top-left site and of its right neighbour; the row below
// swaps green for the third colour.
struct Layout {
    int topLeft, topRight, bottomLeft, bottomRight;
};

Layout layoutOf(PixelFormat mosaic)
{
    switch (mosaic) {
    case PixelFormat::BayerBggr:
        return {2, 1, 1, 0};
    case PixelFormat::BayerGrbg:
        return {1, 0, 2, 1};
    case PixelFormat::BayerGbrg:
        return {1, 2, 0, 1};
    default:
        return {0, 1, 1, 2};
    }
}

int siteOf(const Layout& l, int32_t x, int32_t y)
{
    if (y % 2 == 0)
        return x % 2 == 0 ? l.topLeft : l.topRight;
    return x % 2 == 0 ? l.bottomLeft : l.bottomRight;
}

uint8_t mean(unsigned sum, unsigned count)
{
    return static_cast<uint8_t>((sum + count / 2) / count);
}

// The general rule, for the frame's border.
void edgePixel(const Layout& l, const uint8_t* in, int32_t w, int32_t h, int32_t x, int32_t y, uint8_t* out)
{
    unsigned sum[3] = {0, 0, 0};
    unsigned count[3] = {0, 0, 0};
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t nx = x + dx;
            const int32_t ny = y + dy;
            if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h)
                continue;
            const int c = siteOf(l, nx, ny);
            sum[c] += in[static_cast<std::size_t>(ny) * static_cast<std::size_t>(w) + static_cast<std::size_t>(nx)];
            ++count[c];
        }
    }
    const int own = siteOf(l, x, y);
    for (int c = 0; c < 3; ++c) {
        if (c == own)
            out[c] = in[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
        else
            out[c] = count[c] ? mean(sum[c], count[c]) : 0;
    }
}

// vertical[x] is up[x] + down[x], the sum above and below that every site
// of a row uses.

// A green site: the row's colour left and right, the other above and below.
template <int Colour>
void greenSite(const uint16_t* __restrict vertical, const uint8_t* __restrict mid, int32_t x, uint8_t* __restrict px)
{
    px[1] = mid[x];
    px[Colour] = static_cast<uint8_t>((mid[x - 1] + mid[x + 1] + 1) >> 1);
    px[2 - Colour] = static_cast<uint8_t>((vertical[x] + 1) >> 1);
}

// A red or blue site: green from the four beside it, the third colour from
// the four corners.
template <int Colour>
void colourSite(const uint16_t* __restrict vertical, const uint8_t* __restrict mid, int32_t x, uint8_t* __restrict px)
{
    px[Colour] = mid[x];
    px[1] = static_cast<uint8_t>((vertical[x] + mid[x - 1] + mid[x + 1] + 2) >> 2);
    px[2 - Colour] = static_cast<uint8_t>((vertical[x - 1] + vertical[x + 1] + 2) >> 2);
}

// Pixels 1 .. w - 2 of a row with all eight neighbours, two sites at a time
// with the row's layout fixed at compile time, so the loop has no branch on
// the site; the vertical sums first, in a loop the compiler vectorises.
template <int Colour, bool GreenAtOdd>
void innerRow(const uint8_t* __restrict up, const uint8_t* __restrict mid, const uint8_t* __restrict down, int32_t w,
              uint16_t* __restrict vertical, uint8_t* __restrict out)
{
    for (int32_t x = 0; x < w; ++x)
        vertical[x] = static_cast<uint16_t>(up[x] + down[x]);
    int32_t x = 1;
    for (; x + 1 < w - 1; x += 2) {
        if (GreenAtOdd) {
            greenSite<Colour>(vertical, mid, x, out + 3 * x);
            colourSite<Colour>(vertical, mid, x + 1, out + 3 * x + 3);
        } else {
            colourSite<Colour>(vertical, mid, x, out + 3 * x);
            greenSite<Colour>(vertical, mid, x + 1, out + 3 * x + 3);
        }
    }
    if (x < w - 1) {
        if (GreenAtOdd)
            greenSite<Colour>(vertical, mid, x, out + 3 * x);
        else
            colourSite<Colour>(vertical, mid, x, out + 3 * x);
    }
}

}  // namespace

int bayerSite(PixelFormat mosaic, int32_t x, int32_t y)
{
    return siteOf(layoutOf(mosaic), x, y);
}

void demosaic(PixelFormat mosaic, const uint8_t* in, int32_t w, int32_t h, uint8_t* rgb)
{
    if (w <= 0 || h <= 0)
        return;
    const Layout l = layoutOf(mosaic);
    const std::size_t stride = static_cast<std::size_t>(w);
    std::vector<uint16_t> vertical(stride);
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* out = rgb + static_cast<std::size_t>(y) * stride * 3;
        if (y == 0 || y == h - 1 || w < 3) {
            for (int32_t x = 0; x < w; ++x)
                edgePixel(l, in, w, h, x, y, out + 3 * x);
            continue;
        }
        edgePixel(l, in, w, h, 0, y, out);
        const uint8_t* up = in + static_cast<std::size_t>(y - 1) * stride;
        const uint8_t* mid = up + stride;
        const uint8_t* down = mid + stride;
        // The row's two sites: green at one parity, red or blue at the other.
        const int atOdd = siteOf(l, 1, y);
        const bool greenAtOdd = atOdd == 1;
        const int colour = greenAtOdd ? siteOf(l, 0, y) : atOdd;  // the row's red or blue
        if (colour == 0)
            greenAtOdd ? innerRow<0, true>(up, mid, down, w, vertical.data(), out)
                       : innerRow<0, false>(up, mid, down, w, vertical.data(), out);
        else
            greenAtOdd ? innerRow<2, true>(up, mid, down, w, vertical.data(), out)
                       : innerRow<2, false>(up, mid, down, w, vertical.data(), out);
        edgePixel(l, in, w, h, w - 1, y, out + 3 * (w - 1));
    }
}

}  // namespace varnock::core
