#pragma once
// Showing a saved picture: load it as a BMP, then draw it scaled to fit the
// picture area, anchored at the area's top-left corner, over what is there.
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>

namespace varnock::files {

// The picture in the file, or a null image when it does not load as a BMP
// (empty path, missing file, other content, damaged or truncated data, or
// more pixels than the reader's allocation limit allows).
QImage loadFileImage(const QString& path);

// Where a picture of imageSize lands in an area of areaSize: at (0, 0), at
// the fitted size; empty when there is nothing to draw.
QRect fileImageRect(const QSize& areaSize, const QSize& imageSize);

// Draws image into that rectangle, scaled by nearest pixel, replacing the
// pixels under it and leaving the rest of the area alone. Returns the
// rectangle painted (empty for a null image or an empty area).
QRect drawFittedImage(QPainter& painter, const QSize& areaSize, const QImage& image);
QRect drawFittedImage(QImage& target, const QSize& areaSize, const QImage& image);

}  // namespace varnock::files
