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

void rgb565(unsigned word, uint8_t* rgb)
{
    const unsigned r = word >> 11, g = (word >> 5) & 0x3F, b = word & 0x1F;
    // The top bits repeated below: 31 becomes 255, 0 stays 0.
    rgb[0] = static_cast<uint8_t>((r << 3) | (r >> 2));
    rgb[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    rgb[2] = static_cast<uint8_t>((b << 3) | (b >> 2));
}

}  // namespace

void yuvToRgb(uint8_t y, uint8_t u, uint8_t v, uint8_t* rgb)
{
    const int c = 298 * (y - 16) + 128;
    const int d = u - 128;
    const int e = v - 128;
    rgb[0] = clampByte((c + 409 * e) >> 8);
    rgb[1] = clampByte((c - 100 * d - 208 * e) >> 8);
    rgb[2] = clampByte((c + 516 * d) >> 8);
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
        const bool le = frame.pixels == PixelFormat::Grey16Le;
        const unsigned max = out.maxLevel;
        for (std::size_t i = 0; i < n; ++i, in += 2) {
            const unsigned word = le ? (in[0] | in[1] << 8) : (in[0] << 8 | in[1]);
            out.levels[i] = static_cast<uint16_t>(std::min(word, max));
        }
        return;
    }
    case PixelFormat::Rgb565Le:
        for (std::size_t i = 0; i < n; ++i, in += 2)
            rgb565(in[0] | in[1] << 8, &out.bytes[3 * i]);
        return;
    case PixelFormat::Rgb565Be:
        for (std::size_t i = 0; i < n; ++i, in += 2)
            rgb565(in[0] << 8 | in[1], &out.bytes[3 * i]);
        return;
    case PixelFormat::Rgb888:
        std::memcpy(out.bytes.data(), in, 3 * n);
        return;
    case PixelFormat::Bgr888:
        for (std::size_t i = 0; i < n; ++i, in += 3) {
            uint8_t* px = &out.bytes[3 * i];
            px[0] = in[2];
            px[1] = in[1];
            px[2] = in[0];
        }
        return;
    case PixelFormat::Yuyv:
    case PixelFormat::Uyvy: {
        // Offsets of Y0, U, Y1, V in each group of four bytes.
        const bool yFirst = frame.pixels == PixelFormat::Yuyv;
        const int y0 = yFirst ? 0 : 1, u = yFirst ? 1 : 0, y1 = yFirst ? 2 : 3, v = yFirst ? 3 : 2;
        for (std::size_t i = 0; i + 1 < n; i += 2, in += 4) {
            yuvToRgb(in[y0], in[u], in[v], &out.bytes[3 * i]);
            yuvToRgb(in[y1], in[u], in[v], &out.bytes[3 * i + 3]);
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
