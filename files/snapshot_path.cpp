/*
 * Chooses the folder and the full path of a snapshot; it only composes names and creates nothing
 * on disk.
 */
#include "files/snapshot_path.h"

#include "core/snapshot_name.h"

#include <QDir>
#include <QStandardPaths>

namespace varnock::files {

QString snapshotFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return pictures.isEmpty() ? QDir::homePath() : pictures;
}

QString snapshotPath(const QString& folder, const QDateTime& when)
{
    // Date and time come from this one converted value, so they cannot disagree around midnight.
    const QDateTime local = when.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    const std::string name = varnock::core::snapshotFileName(date.year(), date.month(), date.day(), time.hour(),
                                              time.minute(), time.second());
    return QDir(folder).filePath(QString::fromStdString(name));
}

}  // namespace varnock::files
