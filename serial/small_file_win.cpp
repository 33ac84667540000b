/*
 * Reads a regular file whole, or gives nothing when it exceeds the limit.
 */
#include "serial/small_file.h"

#include <QFile>
#include <QFileInfo>

namespace varnock::serial {

std::optional<QByteArray> readSmallRegularFile(const QString& path, qint64 limit)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > limit)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The extra byte reveals a file that grew after the size check.
    const QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit)
        return std::nullopt;
    return bytes;
}

}  // namespace varnock::serial
