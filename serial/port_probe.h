#pragma once
// Whether a device file can be opened and no other program holds it (Qt's
// lock file, or the line in exclusive mode). It is closed again at once and
// nothing is left locked.
#include <QString>

namespace varnock::serial {

bool probeDevice(const QString& path);

}  // namespace varnock::serial
