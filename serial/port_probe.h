#pragma once
// Whether a device file can serve as a port now: a terminal (nothing else,
// not a FIFO, a plain file or /dev/null), no session's controlling terminal,
// not held by another program (its lock file names a live process, or the
// line is in exclusive mode). The device is opened without taking it over
// and closed again at once; other programs' lock files are only read.
#include <QString>

namespace varnock::serial {

bool probeDevice(const QString& path);

// Where QSerialPort keeps the lock of a device it opens by `path`: its
// lock file name in the first of its folders that is readable and either
// holds that lock already or is writable. Empty when there is none.
QString lockFilePath(const QString& path);

// The lock file of `path` names a process that runs (ours too); a lock that
// cannot be read counts as held.
bool heldByLockFile(const QString& path);

}  // namespace varnock::serial
