#include "tools/capture/encode.h"

#include "core/bmp_grey.h"
#include "tools/capture/pgm.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace varnock::capture {
namespace {

bool encodePng(const std::vector<uint8_t>& pixels, int width, int height, std::vector<uint8_t>& file,
               std::string* error)
{
    // The image only looks at the pixels; nothing is copied before the encoder.
    const QImage image(pixels.data(), width, height, width, QImage::Format_Grayscale8);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        if (error)
            *error = "cannot encode a PNG picture: " + writer.errorString().toStdString();
        return false;
    }
    file.assign(bytes.cbegin(), bytes.cend());
    return true;
}

}  // namespace

bool encodePicture(Format format, const std::vector<uint8_t>& pixels, int width, int height,
                   std::vector<uint8_t>& file, std::string* error)
{
    switch (format) {
    case Format::Pgm:
        encodePgm(pixels.data(), width, height, file);
        return true;
    case Format::Bmp:
        if (auto bmp = core::encodeGreyBmp(pixels.data(), width, height, static_cast<std::size_t>(width))) {
            file = std::move(*bmp);
            return true;
        }
        if (error)
            *error = "a picture of " + std::to_string(width) + " x " + std::to_string(height)
                + " does not fit a BMP file";
        return false;
    case Format::Png:
        break;
    }
    return encodePng(pixels, width, height, file, error);
}

}  // namespace varnock::capture
