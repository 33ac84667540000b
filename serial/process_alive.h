#pragma once
// Whether a process that a lock or a link record names still runs.
#include <QtGlobal>

namespace varnock::serial {

// A process with this pid runs, ours to signal or not; false for a zombie
// and for pids that cannot be one (0, negative, beyond the system's range).
bool processAlive(qint64 pid);

}  // namespace varnock::serial
