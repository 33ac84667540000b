/*
 * Reads a picture file with Qt and turns it into tightly packed pixel rows of a given size, so
 * that a picture can go out in place of a pattern. Calls run downwards: loadFramePicture picks the
 * pixel kind from the frame, loadPicture picks the matching Qt format, and readScaled decodes,
 * converts and scales. An empty result is passed up unchanged, and the error text is set in
 * readScaled alone.
 */
#include "tools/sim/image.h"

#include "core/pixel_formats.h"

#include <QImage>
#include <QImageReader>

#include <cstring>

namespace varnock::sim {

namespace {

// The picture in path converted to format and scaled to cols x rows; on
// failure nothing, and error says why.
std::optional<QImage> readScaled(const QString& path, int cols, int rows, QImage::Format format, QString* error)
{
    // QImageReader keeps its allocation limit, so a hostile header cannot ask for gigabytes.
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("cannot read the picture %1: %2").arg(path, reader.errorString());
        return std::nullopt;
    }
    // Zero or negative sides stop here, before the callers turn them into std::size_t, where -1
    // would become a huge count.
    if (cols <= 0 || rows <= 0) {
        if (error)
            *error = QStringLiteral("cannot scale a picture to %1 x %2").arg(cols).arg(rows);
        return std::nullopt;
    }
    image = image.convertToFormat(format).scaled(cols, rows, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The callers copy cols pixels from each of rows lines without looking at the size again, so
    // an image of another size must not get past this point.
    if (image.isNull() || image.width() != cols || image.height() != rows) {
        if (error)
            *error = QStringLiteral("cannot scale the picture %1 to %2 x %3").arg(path).arg(cols).arg(rows);
        return std::nullopt;
    }
    return image;
}

}  // namespace

std::optional<std::vector<uint8_t>> loadGreyImage(const QString& path, int cols, int rows, QString* error)
{
    const std::optional<QImage> image = readScaled(path, cols, rows, QImage::Format_Grayscale8, error);
    if (!image)
        return std::nullopt;
    std::vector<uint8_t> pixels(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));
    // Copied row by row, since Qt pads each line to a multiple of four bytes: with cols = 5 a grey
    // line takes 8 bytes, of which 5 are wanted.
    for (int y = 0; y < rows; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(cols),
                    image->constScanLine(y), static_cast<std::size_t>(cols));
    return pixels;
}

std::optional<core::Picture> loadPicture(const QString& path, int cols, int rows, core::PictureKind kind,
                                         uint16_t maxLevel, QString* error)
{
    core::Picture picture;
    if (kind == core::PictureKind::Grey8) {
        auto grey = loadGreyImage(path, cols, rows, error);
        if (!grey)
            return std::nullopt;
        picture.reset(kind, cols, rows);
        picture.bytes = std::move(*grey);
        return picture;
    }
    const bool deep = kind == core::PictureKind::Grey16;
    const std::optional<QImage> image =
        readScaled(path, cols, rows, deep ? QImage::Format_Grayscale16 : QImage::Format_RGB888, error);
    if (!image)
        return std::nullopt;
    picture.reset(kind, cols, rows, deep ? maxLevel : 255);
    for (int y = 0; y < rows; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(cols);
        // Adding 32767, about half the divisor, rounds to the nearest level. With maxLevel 1023 a
        // sample of 32768 gives (33521664 + 32767) / 65535 = 512, and 65535 gives 1023. The
        // largest sum, 65535 * 65535 + 32767, still fits in 32 unsigned bits.
        if (deep) {
            const auto* line = reinterpret_cast<const uint16_t*>(image->constScanLine(y));
            for (int x = 0; x < cols; ++x)  // 0..65535 narrowed to the significant bits
                picture.levels[row + static_cast<std::size_t>(x)] =
                    static_cast<uint16_t>((uint32_t{line[x]} * maxLevel + 32767) / 65535);
        } else {
            std::memcpy(picture.bytes.data() + 3 * row, image->constScanLine(y), 3 * static_cast<std::size_t>(cols));
        }
    }
    return picture;
}

std::optional<core::Picture> loadFramePicture(const QString& path, const core::FrameFormat& frame, QString* error)
{
    // deepMax() matters for Grey16 alone: loadPicture takes 255 for RGB and does not use it for
    // Grey8.
    const core::PixelFormatInfo& info = core::pixelFormatInfo(frame.pixels);
    return loadPicture(path, frame.cols, frame.rows, info.mosaic ? core::PictureKind::Rgb : info.kind,
                       frame.deepMax(), error);
}

}  // namespace varnock::sim
