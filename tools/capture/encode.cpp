/*
 * Turns one picture into the bytes of a PNG, BMP, PGM or PPM file held in memory. The Picture
 * overload of encodePicture sorts by kind: plain grey goes to the other overload, colour to
 * encodeColour, and deep grey is widened for PNG, narrowed for BMP or passed on with its own
 * maximum. The PNG paths meet in writePng. Failures return false and fill error when the caller
 * passed one.
 */
#include "tools/capture/encode.h"

#include "core/bmp_encode.h"
#include "core/bmp_grey.h"
#include "tools/capture/pgm.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <algorithm>

namespace varnock::capture {
namespace {

// fast: zlib's quickest level (Qt maps quality 80 to it). Colour and deep
// frames are two to three times the bytes of grey ones, and the encoder is
// what limits the recorder at full speed; grey files stay as they were.
bool writePng(const QImage& image, std::vector<uint8_t>& file, std::string* error, bool fast = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (fast)
        writer.setQuality(80);
    if (!writer.write(image)) {
        if (error)
            *error = "cannot encode a PNG picture: " + writer.errorString().toStdString();
        return false;
    }
    // Reached only on success, so a failed encoding leaves the caller's bytes as they were.
    file.assign(bytes.cbegin(), bytes.cend());
    return true;
}

// The row step is passed as width because QImage would otherwise expect rows padded to 4 bytes:
// 644 for a width of 641.
bool encodePng(const std::vector<uint8_t>& pixels, int width, int height, std::vector<uint8_t>& file,
               std::string* error)
{
    // The image only looks at the pixels; nothing is copied before the encoder.
    return writePng(QImage(pixels.data(), width, height, width, QImage::Format_Grayscale8), file, error);
}

// Deep levels spread over 0..65535, so that white is white in any viewer.
std::vector<uint16_t> widened(const core::Picture& p)
{
    std::vector<uint16_t> out(p.levels.size());
    // At least 1, so that a maximum of 0 does not divide by zero. Adding max / 2 rounds to
    // nearest: with a maximum of 1023, level 512 becomes 33554431 / 1023 = 32800. Even 65535 *
    // 65535 plus the half fits in 32 bits.
    const uint32_t max = std::max<uint32_t>(p.maxLevel, 1);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<uint16_t>((p.levels[i] * 65535u + max / 2) / max);
    return out;
}

// The same rounding onto 0..255 for BMP: 512 of 1023 becomes 128.
std::vector<uint8_t> narrowed(const core::Picture& p)
{
    std::vector<uint8_t> out(p.levels.size());
    const uint32_t max = std::max<uint32_t>(p.maxLevel, 1);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<uint8_t>((p.levels[i] * 255u + max / 2) / max);
    return out;
}

// Tests nothing itself: it words the error and returns false, so that callers can return its
// result directly.
bool tooLargeForBmp(int width, int height, std::string* error)
{
    if (error)
        *error = "a picture of " + std::to_string(width) + " x " + std::to_string(height)
            + " does not fit a BMP file";
    return false;
}

bool encodeColour(Format format, const core::Picture& p, std::vector<uint8_t>& file, std::string* error)
{
    switch (format) {
    case Format::Png:
        return writePng(QImage(p.bytes.data(), p.width, p.height, 3 * p.width, QImage::Format_RGB888), file, error,
                        true);
    case Format::Bmp: {
        std::vector<uint32_t> argb(p.pixelCount());
        // Red, green and blue are packed under a full alpha: 255, 128, 0 gives 0xFFFF8000.
        for (std::size_t i = 0; i < argb.size(); ++i)
            argb[i] = 0xFF000000u | p.bytes[3 * i] << 16 | p.bytes[3 * i + 1] << 8 | p.bytes[3 * i + 2];
        core::BmpEncoding bmp = core::encodeBmp(argb.data(), p.width, p.height, static_cast<std::size_t>(p.width), 24);
        if (!bmp.ok)
            return tooLargeForBmp(p.width, p.height, error);
        file = std::move(bmp.bytes);
        return true;
    }
    case Format::Ppm:
        encodePpm(p.bytes.data(), p.width, p.height, file);
        return true;
    case Format::Pgm:
        break;
    }
    if (error)
        *error = "a colour picture does not go into a PGM file";
    return false;
}

}  // namespace

bool encodePicture(Format format, const core::Picture& p, std::vector<uint8_t>& file, std::string* error)
{
    switch (p.kind) {
    case core::PictureKind::Grey8:
        return encodePicture(format, p.bytes, p.width, p.height, file, error);
    case core::PictureKind::Rgb:
        return encodeColour(format, p, file, error);
    case core::PictureKind::Grey16:
        break;
    }
    if (format == Format::Png) {
        // This has to live until writePng returns, since the image points into it instead of
        // copying.
        const std::vector<uint16_t> wide = widened(p);
        return writePng(QImage(reinterpret_cast<const uchar*>(wide.data()), p.width, p.height, 2 * p.width,
                               QImage::Format_Grayscale16),
                        file, error, true);
    }
    // Deep grey asked for as PPM goes out as a PGM too, its levels handed over unscaled.
    if (format == Format::Pgm || format == Format::Ppm) {
        encodeDeepPgm(p.levels.data(), p.width, p.height, p.maxLevel, file);
        return true;
    }
    return encodePicture(format, narrowed(p), p.width, p.height, file, error);
}

bool encodePicture(Format format, const std::vector<uint8_t>& pixels, int width, int height,
                   std::vector<uint8_t>& file, std::string* error)
{
    switch (format) {
    case Format::Pgm:
    case Format::Ppm:
        encodePgm(pixels.data(), width, height, file);
        return true;
    case Format::Bmp:
        // An empty result is reported as a picture too large for BMP, and file is left alone.
        if (auto bmp = core::encodeGreyBmp(pixels.data(), width, height, static_cast<std::size_t>(width))) {
            file = std::move(*bmp);
            return true;
        }
        return tooLargeForBmp(width, height, error);
    case Format::Png:
        break;
    }
    return encodePng(pixels, width, height, file, error);
}

}  // namespace varnock::capture
