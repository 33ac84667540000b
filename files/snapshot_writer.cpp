/*
 * Encodes a picture in memory, creates the target's folder, then writes the bytes through a
 * temporary file. Encoding comes first, so a picture that cannot be encoded fails before the disk
 * is touched. Each step that fails returns at once with a translated message naming the path or
 * folder and the reason.
 */
#include "files/snapshot_writer.h"

#include "core/bmp_encode.h"
#include "core/bmp_layout.h"
#include "files/bmp_error_text.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace varnock::files {

namespace {

SaveResult Failure(const QString& text)
{
    return {false, text};
}

// QDir::mkpath says only that it failed; the standard library says why.
QString CannotWrite(const QString& path, const QString& reason)
{
    // Passing both values in one arg() call keeps a "%2" inside the path from being replaced by
    // the reason.
    return QCoreApplication::translate("varnock::files::SnapshotWriter", "无法写入文件 “%1”：%2").arg(path, reason);
}

QString CreateFolder(const QString& folder)
{
    std::error_code error;
    // The error_code form reports failure without throwing, and a folder that already exists is no
    // error. An empty result means success.
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    return error ? QString::fromLocal8Bit(error.message().c_str()) : QString();
}

}  // namespace

SaveResult saveSnapshot(const QImage& image, int displayDepth, const QString& path)
{
    // The cast and the division by 4 below rely on RGB32's four bytes per pixel: 400 bytes per
    // line make a stride of 100 pixels. pixels must stay alive while its bits are read.
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const varnock::core::BmpEncoding bmp = varnock::core::encodeBmp(reinterpret_cast<const uint32_t*>(pixels.constBits()), pixels.width(),
                                      pixels.height(), static_cast<size_t>(pixels.bytesPerLine()) / 4,
                                      varnock::core::bitCountForDepth(displayDepth));
    if (!bmp.ok)
        return Failure(QCoreApplication::translate("varnock::files::SnapshotWriter", "无法保存 “%1”：%2")
                           .arg(path, bmpErrorText(bmp.error)));

    const QString folder = QFileInfo(path).absolutePath();
    const QString folderError = CreateFolder(folder);
    if (!folderError.isEmpty())
        return Failure(QCoreApplication::translate("varnock::files::SnapshotWriter", "无法创建文件夹 “%1”：%2")
                           .arg(folder, folderError));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Failure(CannotWrite(path, file.errorString()));
    // A short write (disk full part way) is tried again so that the call that
    // fails outright gives the reason. Leaving without commit() drops the
    // temporary file.
    const char* data = reinterpret_cast<const char*>(bmp.bytes.data());
    const auto size = static_cast<qint64>(bmp.bytes.size());
    for (qint64 done = 0; done < size;) {
        const qint64 written = file.write(data + done, size - done);
        // Zero counts as failure too, or the loop would never end.
        if (written <= 0)
            return Failure(CannotWrite(path, file.errorString()));
        done += written;
    }
    // The commit can still fail, so success is reported only after it.
    if (!file.commit())
        return Failure(CannotWrite(path, file.errorString()));
    return {true, QString()};
}

}  // namespace varnock::files
