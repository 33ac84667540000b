#pragma once
// Windows bitmap and icon files of indexed images, for the Windows build's
// resources. Qt's writers give neither 4-bit bitmaps nor paletted icons.
#include <QByteArray>
#include <QImage>
#include <QList>

namespace varnock::resources {

// A .bmp file of a Format_Indexed8 image at 4 or 8 bits per pixel: file
// header, info header, a colour table of 2^bitsPerPixel entries, rows
// bottom-up. Empty when the image does not fit that depth.
QByteArray bmpFileBytes(const QImage& image, int bitsPerPixel);

// An .ico file with the images in order: 4 bits per pixel for a colour table
// of up to 16 entries, else 8; every pixel opaque (the mask is all clear).
// Empty when an image is not Format_Indexed8 or is larger than 256 × 256.
QByteArray icoFileBytes(const QList<QImage>& images);

}  // namespace varnock::resources
