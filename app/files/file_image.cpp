#include "file_image.h"

#include "bmp_check.h"
#include "image_fit.h"

#include <QFile>
#include <QImageReader>

namespace varnock {

QImage LoadFileImage(const QString& path)
{
    if (path.isEmpty())
        return QImage();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray head = file.peek(64);
    if (BmpFileTooShort(reinterpret_cast<const uint8_t*>(head.constData()), static_cast<size_t>(head.size()),
                        static_cast<uint64_t>(file.size())))
        return QImage();
    // Only BMP content counts, whatever else Qt could read; the allocation
    // limit stays as it is so a header claiming a huge picture is refused.
    QImageReader reader(&file, "bmp");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QRect FileImageRect(const QSize& areaSize, const QSize& imageSize)
{
    const FitSize fit = FitImage(areaSize.width(), areaSize.height(), imageSize.width(), imageSize.height());
    return QRect(0, 0, fit.width, fit.height);
}

QRect DrawFittedImage(QPainter& painter, const QSize& areaSize, const QImage& image)
{
    const QRect target = FileImageRect(areaSize, image.size());
    if (target.isEmpty())
        return QRect();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);  // a copy, not a blend
    painter.drawImage(target, image);
    painter.restore();
    return target;
}

QRect DrawFittedImage(QImage& target, const QSize& areaSize, const QImage& image)
{
    QPainter painter(&target);
    return DrawFittedImage(painter, areaSize, image);
}

}  // namespace varnock
