#pragma once
// Writes the picture area's pixels as a BMP file at the bit count the display
// depth calls for, all or nothing: the bytes go to a temporary file in the
// target's folder that replaces the target only once every byte is on disk.
#include <QImage>
#include <QString>

namespace varnock::files {

struct SaveResult {
    bool ok = false;
    QString error;  // for the user: what failed, the path and the reason
};

// image: the pixels as shown (any format; converted to RGB32). displayDepth:
// the display's bits per pixel, mapped to the file's bit count by the ladder.
// The folder of path is created when missing.
SaveResult saveSnapshot(const QImage& image, int displayDepth, const QString& path);

}  // namespace varnock::files
