#pragma once
// Icon 128, the application icon: a small camera front, a grey frame with a
// lens.
#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QList>

namespace varnock::resources {

// The icon's four images, all Format_Indexed8, in this order: 16 × 16 with the
// standard 16 colours, 16 × 16 with 256, 32 × 32 with 16, 32 × 32 with 256.
QList<QImage> appIconImages();

// The window icon, from the 256-colour images (every screen here shows more
// than 16 colours).
QIcon loadAppIcon();

// varnock.ico of the Windows build: the four images at 4 and 8 bits per pixel.
QByteArray appIconFile();

}  // namespace varnock::resources
