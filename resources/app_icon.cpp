#include "resources/app_icon.h"

#include "resources/dib_files.h"
#include "resources/palettes.h"

#include <QPixmap>

#include <cmath>

namespace varnock::resources {

namespace {

QList<QRgb> tableOf16()
{
    const auto& p = standardPalette16();
    return QList<QRgb>(p.begin(), p.end());
}

QList<QRgb> tableOf256()
{
    const auto& p = standardPalette256();
    return QList<QRgb>(p.begin(), p.end());
}

QRgb palette16(Colour16 c)
{
    return standardPalette16()[c];
}

// Mixes a toward b by t in [0, 1].
QRgb mix(QRgb a, QRgb b, double t)
{
    auto channel = [t](int u, int v) { return int(std::lround(u + (v - u) * t)); };
    return qRgb(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)), channel(qBlue(a), qBlue(b)));
}

// One pixel of the drawing at side 16 or 32; all lengths scale with the side.
// The 16-colour drawing uses palette colours only; the 256-colour one shades
// the body and the glass.
QRgb iconPixel(int x, int y, int side, bool shaded)
{
    const int unit = side / 16;  // 1 or 2 pixels
    const int last = side - 1;
    if (x == 0 || y == 0 || x == last || y == last)
        return palette16(Black);

    const double cx = side / 2.0;
    const double cy = side / 2.0 + unit;
    const double dx = x + 0.5 - cx;
    const double dy = y + 0.5 - cy;
    const double d = std::sqrt(dx * dx + dy * dy);
    const double lens = side * 11.0 / 32.0;
    if (d < lens) {
        if (d >= lens - unit)
            return palette16(Black);
        if (d >= lens - 1.5 * unit)
            return palette16(DarkGrey);
        const double glint = std::hypot(dx + lens * 0.35, dy + lens * 0.35);
        if (glint < lens * 0.18)
            return palette16(White);
        if (!shaded)
            return palette16(DarkBlue);
        return mix(qRgb(40, 90, 255), qRgb(0, 0, 90), d / (lens - 1.5 * unit));
    }

    // The viewfinder window at the top left and the red record dot at the top right.
    const int top = 2 * unit;
    if (y >= top && y < top + 2 * unit) {
        if (x >= top && x < top + 3 * unit)
            return palette16(Teal);
        if (x >= side - top - 2 * unit && x < side - top)
            return palette16(Red);
    }

    // A raised body: light bevel top and left, shadow bottom and right.
    const bool lightBevel = x <= unit || y <= unit;
    const bool shadowBevel = x >= last - unit || y >= last - unit;
    if (shadowBevel && (!lightBevel || x + y >= last))
        return palette16(DarkGrey);
    if (lightBevel)
        return palette16(White);
    if (!shaded)
        return palette16(LightGrey);
    return mix(qRgb(224, 224, 224), qRgb(150, 150, 150), double(y) / side);
}

QImage drawIcon(int side, bool shaded)
{
    QImage rgb(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            rgb.setPixel(x, y, iconPixel(x, y, side, shaded));
    // Every colour maps to its nearest entry; the 16-colour drawing hits its
    // entries exactly.
    return rgb.convertToFormat(QImage::Format_Indexed8, shaded ? tableOf256() : tableOf16(), Qt::ThresholdDither);
}

}  // namespace

QList<QImage> appIconImages()
{
    return {drawIcon(16, false), drawIcon(16, true), drawIcon(32, false), drawIcon(32, true)};
}

QIcon loadAppIcon()
{
    QIcon icon;
    for (const QImage& image : appIconImages())
        if (image.colorCount() > 16)
            icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

QByteArray appIconFile()
{
    return icoFileBytes(appIconImages());
}

}  // namespace varnock::resources
