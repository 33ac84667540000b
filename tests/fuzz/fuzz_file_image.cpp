// Loading and fitting a saved picture from arbitrary file contents: no crash,
// and what is drawn stays inside the picture area.
#include "files/file_image.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/input.bmp");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    const QImage image = varnock::files::loadFileImage(path);
    if (image.isNull())
        return 0;
    const QSize area(64, 48);
    QImage surface(area, QImage::Format_RGB32);
    surface.fill(Qt::white);
    const QRect drawn = varnock::files::drawFittedImage(surface, area, image);
    if (!drawn.isEmpty() && !QRect(QPoint(0, 0), area).contains(drawn))
        std::abort();
    return 0;
}
