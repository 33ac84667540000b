#pragma once
// Where snapshots go: the user's pictures folder, under a name made of the
// date and time of one clock reading.
#include <QDateTime>
#include <QString>

namespace varnock::files {

// The pictures folder (the home folder when the system names none). It may
// not exist yet; the writer creates it.
QString snapshotFolder();

// folder + "/" + "Y-M-D HH时MM分SS秒.bmp" for the local date and time of when.
QString snapshotPath(const QString& folder, const QDateTime& when);

}  // namespace varnock::files
