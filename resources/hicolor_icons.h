#pragma once
// The desktop icons come from the icon resource (varnock.ico), so the window,
// the Windows build and the installed theme icons show the same drawing.
#include <QImage>
#include <QMap>
#include <QString>

namespace varnock::resources {

// Per side in pixels, the image of the .ico file at `icoPath` with the most
// colours. Empty, with *error set, when the file cannot be read or holds an
// image that is not square.
QMap<int, QImage> hicolorImages(const QString& icoPath, QString* error);

// Writes each image as DIR/<side>x<side>/apps/<name>.png, the hicolor layout.
bool writeHicolorIcons(const QMap<int, QImage>& images, const QString& dir, const QString& name, QString* error);

}  // namespace varnock::resources
