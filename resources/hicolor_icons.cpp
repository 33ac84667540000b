/*
 * Picks the richest image of each size from an icon file and saves the picks as PNG files in a
 * theme folder tree. The map from hicolorImages, keyed by side in pixels, feeds writeHicolorIcons,
 * which turns each key into a folder name. Both write *error only on failure, so the pointer must
 * be valid.
 */
#include "resources/hicolor_icons.h"

#include <QDir>
#include <QImageReader>
#include <QSet>


namespace varnock::resources {

namespace {

// Qt hands out every image of an .ico in a 32-bit format, whatever its depth
// in the file, so the colours are counted.
qsizetype colours(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> seen;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            seen.insert(argb.pixel(x, y));
    return seen.size();
}

}  // namespace

QMap<int, QImage> hicolorImages(const QString& icoPath, QString* error)
{
    QImageReader reader(icoPath, "ico");
    const int count = reader.imageCount();
    if (count <= 0) {
        *error = QStringLiteral("cannot read the icon %1: %2").arg(icoPath, reader.errorString());
        return {};
    }
    QMap<int, QImage> best;
    for (int i = 0; i < count; ++i) {
        // The reader starts on the first image, so the jump is needed only from the second on.
        if (i > 0 && !reader.jumpToNextImage())
            break;
        const QImage image = reader.read();
        if (image.isNull()) {
            *error = QStringLiteral("cannot read image %1 of the icon %2: %3").arg(i).arg(icoPath, reader.errorString());
            return {};
        }
        // One side length serves as both the map key and the folder name, so width and height must
        // agree.
        if (image.width() != image.height()) {
            *error = QStringLiteral("image %1 of the icon %2 is not square").arg(i).arg(icoPath);
            return {};
        }
        const auto it = best.constFind(image.width());
        // On a tie the earlier image stays, as only a strictly higher count replaces it.
        if (it == best.cend() || colours(image) > colours(*it))
            best.insert(image.width(), image);
    }
    return best;
}

bool writeHicolorIcons(const QMap<int, QImage>& images, const QString& dir, const QString& name, QString* error)
{
    for (auto it = images.cbegin(); it != images.cend(); ++it) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(dir).arg(it.key());
        const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        // mkpath also succeeds when the folder exists. Files saved before a failure stay on disk.
        if (!QDir().mkpath(folder) || !it.value().save(file, "PNG")) {
            *error = QStringLiteral("cannot write %1").arg(file);
            return false;
        }
    }
    return true;
}

}  // namespace varnock::resources
