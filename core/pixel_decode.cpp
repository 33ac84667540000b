#include "core/pixel_decode.h"

#include "core/bayer.h"

#include <algorithm>
#include <cstring>

namespace varnock::core {
namespace {

uint8_t clampByte(int v)
{
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// Each byte of an RGB565 word holds whole bits of the three channels, so a
// pixel is the OR of two 256-entry tables, one a byte; an entry holds the
// pixel's red, green and blue bytes in memory order, plus a spare fourth.
struct Rgb565Tables {
    uint32_t low[256];   // GGGBBBBB: green's low bits, blue
    uint32_t high[256];  // RRRRRGGG: red, green's high bits

    Rgb565Tables()
    {
        for (unsigned byte = 0; byte < 256; ++byte) {
            // A field widened to 8 bits by repeating its top bits below:
            // 31 becomes 255, 0 stays 0.
            const unsigned blue = byte & 0x1F, greenLow = byte >> 5;
            const uint8_t lowBytes[4] = {0, static_cast<uint8_t>(greenLow << 2),
                                         static_cast<uint8_t>(blue << 3 | blue >> 2), 0};
            const unsigned red = byte >> 3, greenHigh = byte & 7;
            const uint8_t highBytes[4] = {static_cast<uint8_t>(red << 3 | red >> 2),
                                          static_cast<uint8_t>(greenHigh << 5 | greenHigh >> 1), 0, 0};
            std::memcpy(&low[byte], lowBytes, 4);
            std::memcpy(&high[byte], highBytes, 4);
        }
    }
};

const Rgb565Tables& rgb565Tables()
{
    static const Rgb565Tables tables;
    return tables;
}

// n >= 1 pixels; lo is the offset of a word's low byte. Every pixel but the
// last is stored four bytes wide, its spare byte overwritten by the next.
void rgb565Row(const uint8_t* in, std::size_t n, int lo, uint8_t* px)
{
    const Rgb565Tables& t = rgb565Tables();
    const int hi = 1 - lo;
    for (std::size_t i = 0; i + 1 < n; ++i, in += 2, px += 3) {
        const uint32_t pixel = t.low[in[lo]] | t.high[in[hi]];
        std::memcpy(px, &pixel, 4);
    }
    const uint32_t last = t.low[in[lo]] | t.high[in[hi]];
    std::memcpy(px, &last, 3);
}

// The BT.601 products of every possible byte, and a clamp by table, so that
// a pixel costs additions and look-ups only. Luma carries a bias of 384 << 8
// that keeps every sum positive, so a sum shifted is the clamp's index as it
// is (no sign to extend, nothing to add).
struct YuvTables {
    int luma[256];     // 298 (Y - 16) + 128 + (384 << 8)
    int redV[256];     // 409 (V - 128)
    int greenU[256];   // -100 (U - 128)
    int greenV[256];   // -208 (V - 128)
    int blueU[256];    // 516 (U - 128)
    uint8_t clamp[1024];  // sum >> 8 -> 0..255

    YuvTables()
    {
        for (int i = 0; i < 256; ++i) {
            luma[i] = 298 * (i - 16) + 128 + (384 << 8);
            redV[i] = 409 * (i - 128);
            greenU[i] = -100 * (i - 128);
            greenV[i] = -208 * (i - 128);
            blueU[i] = 516 * (i - 128);
        }
        for (int i = 0; i < 1024; ++i)
            clamp[i] = clampByte(i - 384);
    }
    uint8_t out(int sum) const { return clamp[static_cast<unsigned>(sum) >> 8]; }
};

const YuvTables& yuvTables()
{
    static const YuvTables tables;
    return tables;
}

}  // namespace

void yuvToRgb(uint8_t y, uint8_t u, uint8_t v, uint8_t* rgb)
{
    const YuvTables& t = yuvTables();
    const int c = t.luma[y];
    rgb[0] = t.out(c + t.redV[v]);
    rgb[1] = t.out(c + t.greenU[u] + t.greenV[v]);
    rgb[2] = t.out(c + t.blueU[u]);
}

void decodePixels(const FrameFormat& frame, const uint8_t* payload, Picture& out)
{
    const PixelFormatInfo& info = pixelFormatInfo(frame.pixels);
    out.reset(info.kind, frame.cols, frame.rows, info.kind == PictureKind::Grey16 ? frame.deepMax() : 255);
    const std::size_t n = out.pixelCount();
    const uint8_t* in = payload;
    switch (frame.pixels) {
    case PixelFormat::Grey8:
        std::memcpy(out.bytes.data(), in, n);
        return;
    case PixelFormat::Grey16Le:
    case PixelFormat::Grey16Be: {
        // The words copied as they are, then swapped where the host's order
        // differs, then clamped: three plain passes the compiler vectorises.
        const uint16_t max = out.maxLevel;
        uint16_t* level = out.levels.data();
        std::memcpy(level, in, 2 * n);
        const uint16_t probe = 1;
        uint8_t hostLowFirst = 0;
        std::memcpy(&hostLowFirst, &probe, 1);
        if ((frame.pixels == PixelFormat::Grey16Le) != (hostLowFirst == 1)) {
            for (std::size_t i = 0; i < n; ++i)
                level[i] = static_cast<uint16_t>(level[i] >> 8 | level[i] << 8);
        }
        for (std::size_t i = 0; i < n; ++i)
            level[i] = std::min(level[i], max);
        return;
    }
    case PixelFormat::Rgb565Le:
    case PixelFormat::Rgb565Be: {
        if (n > 0)
            rgb565Row(in, n, frame.pixels == PixelFormat::Rgb565Le ? 0 : 1, out.bytes.data());
        return;
    }
    case PixelFormat::Rgb888:
        std::memcpy(out.bytes.data(), in, 3 * n);
        return;
    case PixelFormat::Bgr888:
    {
        uint8_t* px = out.bytes.data();
        for (std::size_t i = 0; i < n; ++i, in += 3, px += 3) {
            px[0] = in[2];
            px[1] = in[1];
            px[2] = in[0];
        }
        return;
    }
    case PixelFormat::Yuyv:
    case PixelFormat::Uyvy: {
        // Offsets of Y0, U, Y1, V in each group of four bytes.
        const bool yFirst = frame.pixels == PixelFormat::Yuyv;
        const int y0 = yFirst ? 0 : 1, u = yFirst ? 1 : 0, y1 = yFirst ? 2 : 3, v = yFirst ? 3 : 2;
        const YuvTables& t = yuvTables();
        uint8_t* px = out.bytes.data();
        for (std::size_t i = 0; i + 1 < n; i += 2, in += 4, px += 6) {
            const int red = t.redV[in[v]], green = t.greenU[in[u]] + t.greenV[in[v]], blue = t.blueU[in[u]];
            const int c0 = t.luma[in[y0]], c1 = t.luma[in[y1]];
            px[0] = t.out(c0 + red);
            px[1] = t.out(c0 + green);
            px[2] = t.out(c0 + blue);
            px[3] = t.out(c1 + red);
            px[4] = t.out(c1 + green);
            px[5] = t.out(c1 + blue);
        }
        if (n % 2 != 0)  // an odd M is refused; a lone last pixel stays black
            std::fill_n(out.bytes.end() - 3, 3, uint8_t{0});
        return;
    }
    case PixelFormat::BayerRggb:
    case PixelFormat::BayerBggr:
    case PixelFormat::BayerGrbg:
    case PixelFormat::BayerGbrg:
        demosaic(frame.pixels, in, out.width, out.height, out.bytes.data());
        return;
    }
}

}  // namespace varnock::core
