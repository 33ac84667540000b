#pragma once
// Windows refuses a second open of a COM port, but Wine lets it through. So
// that the second open is refused there too, an open port also holds a named
// object for its port name, which the next open and the probe look for.
// Windows only: a POSIX port is guarded by its lock file and TIOCEXCL.
#include <QString>

namespace varnock::serial {

// An open port of this or another process holds the port `path` names.
bool heldByAnotherOpen(const QString& path);

}  // namespace varnock::serial
