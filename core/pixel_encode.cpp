/*
 * Turns a picture into the bytes of one frame. A picture of the wrong kind or size is turned away
 * first, so the switch can walk the pixels without further checks. Each case then appends to or
 * fills one output buffer, and the YUV cases take their samples from rgbToYuv().
 */
#include "core/pixel_encode.h"

#include "core/bayer.h"

namespace varnock::core {

// Fixed point with weights scaled by 256; the 128 inside each sum rounds the shift. The chroma
// weights add up to 0, so any grey gives U = V = 128. White gives (220 * 255 + 128 >> 8) + 16 =
// 235, black gives 16.
void rgbToYuv(const uint8_t* rgb, uint8_t* y, uint8_t* u, uint8_t* v)
{
    const int r = rgb[0], g = rgb[1], b = rgb[2];
    *y = static_cast<uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
    *u = static_cast<uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
    *v = static_cast<uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
}

std::vector<uint8_t> encodePixels(const FrameFormat& frame, const Picture& picture)
{
    const PixelFormatInfo& info = pixelFormatInfo(frame.pixels);
    const PictureKind wanted = info.mosaic ? PictureKind::Rgb : info.kind;
    // The sign tests come before any count is cast to size_t.
    if (picture.kind != wanted || picture.width != frame.cols || picture.height != frame.rows || frame.cols < 0
        || frame.rows < 0)
        return {};
    const std::size_t n = picture.pixelCount();
    std::vector<uint8_t> out;
    // Capacity only: the cases append, so the size has to start at 0.
    out.reserve(static_cast<std::size_t>(frame.rowBytes()) * static_cast<std::size_t>(frame.rows));
    const auto put16 = [&out](unsigned word, bool le) {
        const auto lo = static_cast<uint8_t>(word & 0xFF), hi = static_cast<uint8_t>(word >> 8);
        out.push_back(le ? lo : hi);
        out.push_back(le ? hi : lo);
    };
    const uint8_t* rgb = picture.bytes.data();
    switch (frame.pixels) {
    case PixelFormat::Grey8:
        out.assign(picture.bytes.begin(), picture.bytes.end());
        break;
    case PixelFormat::Grey16Le:
    case PixelFormat::Grey16Be:
        // Levels go out as stored, not clamped to maxLevel.
        for (uint16_t level : picture.levels)
            put16(level, frame.pixels == PixelFormat::Grey16Le);
        break;
    case PixelFormat::Rgb565Le:
    case PixelFormat::Rgb565Be:
        // Low bits are cut, not rounded: (255, 128, 0) becomes 31, 32, 0, the word 0xFC00, sent as
        // 00 FC when the low byte goes first.
        for (std::size_t i = 0; i < n; ++i, rgb += 3)
            put16(static_cast<unsigned>((rgb[0] >> 3) << 11 | (rgb[1] >> 2) << 5 | rgb[2] >> 3),
                  frame.pixels == PixelFormat::Rgb565Le);
        break;
    case PixelFormat::Rgb888:
        out.assign(picture.bytes.begin(), picture.bytes.end());
        break;
    case PixelFormat::Bgr888:
        for (std::size_t i = 0; i < n; ++i, rgb += 3)
            out.insert(out.end(), {rgb[2], rgb[1], rgb[0]});
        break;
    case PixelFormat::Yuyv:
    case PixelFormat::Uyvy:
        // Each pair shares the chroma of the mean of its two pixels.
        for (std::size_t i = 0; i + 1 < n; i += 2, rgb += 6) {
            // The + 1 rounds a half up: 10 and 13 give 12. Pairs are counted through the whole
            // picture, so they stay within one row only while M is even.
            const uint8_t mean[3] = {static_cast<uint8_t>((rgb[0] + rgb[3] + 1) / 2),
                                     static_cast<uint8_t>((rgb[1] + rgb[4] + 1) / 2),
                                     static_cast<uint8_t>((rgb[2] + rgb[5] + 1) / 2)};
            uint8_t y0, y1, u, v, unused;
            rgbToYuv(rgb, &y0, &unused, &unused);
            rgbToYuv(rgb + 3, &y1, &unused, &unused);
            rgbToYuv(mean, &unused, &u, &v);
            if (frame.pixels == PixelFormat::Yuyv)
                out.insert(out.end(), {y0, u, y1, v});
            else
                out.insert(out.end(), {u, y0, v, y1});
        }
        break;
    case PixelFormat::BayerRggb:
    case PixelFormat::BayerBggr:
    case PixelFormat::BayerGrbg:
    case PixelFormat::BayerGbrg:
        // bayerSite() picks which of the pixel's three bytes is kept; rgb runs on across row ends
        // because rows have no padding.
        for (int32_t y = 0; y < frame.rows; ++y)
            for (int32_t x = 0; x < frame.cols; ++x, rgb += 3)
                out.push_back(rgb[bayerSite(frame.pixels, x, y)]);
        break;
    }
    return out;
}

}  // namespace varnock::core
