#pragma once
// Serial port lock files as other programs write them, read only: the probe
// must never remove or rewrite a lock it did not take.
#include <QByteArray>
#include <QString>

#include <optional>

namespace varnock::serial {

// The pid a lock file names: QLockFile's text (pid, application, host, one
// a line), the HDB text form (ten characters and a newline) or the HDB
// binary form (a 4-byte int). Empty for an empty file, garbage or a pid
// that cannot be a process (0 or negative).
std::optional<qint64> lockHolderPid(const QByteArray& content);

// The name QSerialPort gives the lock of a device it opens by `path`:
// "LCK.." and the path without a leading "/dev/", every '/' made '_'.
QString lockFileName(const QString& path);

}  // namespace varnock::serial
