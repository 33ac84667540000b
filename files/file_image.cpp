#include "files/file_image.h"

#include "core/bmp_check.h"
#include "core/image_fit.h"

#include <QFile>
#include <QImageReader>

namespace varnock::files {

QImage loadFileImage(const QString& path)
{
    if (path.isEmpty())
        return QImage();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray head = file.peek(64);
    if (varnock::core::bmpFileTooShort(reinterpret_cast<const uint8_t*>(head.constData()), static_cast<size_t>(head.size()),
                        static_cast<uint64_t>(file.size())))
        return QImage();
    // Only BMP content counts, whatever else Qt could read; the allocation
    // limit stays as it is so a header claiming a huge picture is refused.
    QImageReader reader(&file, "bmp");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QRect fileImageRect(const QSize& areaSize, const QSize& imageSize)
{
    const varnock::core::FitSize fit = varnock::core::fitImage(areaSize.width(), areaSize.height(), imageSize.width(), imageSize.height());
    return QRect(0, 0, fit.width, fit.height);
}

QRect drawFittedImage(QPainter& painter, const QSize& areaSize, const QImage& image)
{
    const QRect target = fileImageRect(areaSize, image.size());
    if (target.isEmpty())
        return QRect();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);  // a copy, not a blend
    painter.drawImage(target, image);
    painter.restore();
    return target;
}

QRect drawFittedImage(QImage& target, const QSize& areaSize, const QImage& image)
{
    QPainter painter(&target);
    return drawFittedImage(painter, areaSize, image);
}

}  // namespace varnock::files
