#pragma once
// Whether a device can serve as a port now.
// POSIX: a terminal (nothing else, not a FIFO, a plain file or /dev/null),
// no session's controlling terminal, not held by another program (its lock
// file names a live process, or the line is in exclusive mode), not behind
// a stale lock this user cannot replace. The device is
// opened without taking it over and closed again at once; other programs'
// lock files are only read.
// Windows: the system lists the port's name (QueryDosDeviceW; under Wine
// any name is tried), an exclusive open of it succeeds and no port of ours
// holds it; it is closed again at once, nothing set on the line.
#include <QList>
#include <QString>

namespace varnock::serial {

class PortMap;

bool probeDevice(const QString& path);

// The numbers of `map`'s ports whose device can serve now (probeDevice), in
// order. The ports are probed side by side: an open can take seconds (an
// outgoing Bluetooth port tries to connect), and the list then waits for the
// slowest port, not for the sum of them.
QList<int> usablePorts(const PortMap& map);

// Where QSerialPort keeps the lock of a device it opens by `path`: its
// lock file name in the first of its folders that is readable and either
// holds that lock already or is writable. Empty when there is none (always
// on Windows, which keeps no lock files).
QString lockFilePath(const QString& path);

// The lock file of `path` names a process that runs (ours too, not a
// zombie); a lock that is no regular file of a few kilobytes, or cannot be
// read, counts as held. Never on Windows.
bool heldByLockFile(const QString& path);

}  // namespace varnock::serial
