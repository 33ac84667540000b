#include "tools/sim/image.h"

#include <QImage>
#include <QImageReader>

#include <cstring>

namespace varnock::sim {

std::optional<std::vector<uint8_t>> loadGreyImage(const QString& path, int cols, int rows, QString* error)
{
    // QImageReader keeps its allocation limit, so a hostile header cannot ask for gigabytes.
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("cannot read the picture %1: %2").arg(path, reader.errorString());
        return std::nullopt;
    }
    if (cols <= 0 || rows <= 0) {
        if (error)
            *error = QStringLiteral("cannot scale a picture to %1 x %2").arg(cols).arg(rows);
        return std::nullopt;
    }
    image = image.convertToFormat(QImage::Format_Grayscale8)
                .scaled(cols, rows, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.isNull() || image.width() != cols || image.height() != rows) {
        if (error)
            *error = QStringLiteral("cannot scale the picture %1 to %2 x %3").arg(path).arg(cols).arg(rows);
        return std::nullopt;
    }
    std::vector<uint8_t> pixels(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));
    for (int y = 0; y < rows; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(cols),
                    image.constScanLine(y), static_cast<std::size_t>(cols));
    return pixels;
}

}  // namespace varnock::sim
