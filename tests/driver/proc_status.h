#pragma once
// What the kernel says about a process's memory.
#include <sys/types.h>

namespace varnock::driver {

// A "Vm..." field of /proc/<pid>/status in KiB (pid 0: this process); -1 when
// it cannot be read.
long statusKiB(const char* field, pid_t pid = 0);

inline long residentKiB(pid_t pid = 0) { return statusKiB("VmRSS", pid); }
inline long peakResidentKiB(pid_t pid = 0) { return statusKiB("VmHWM", pid); }

// Starts the peak resident figure (VmHWM) of this process afresh from the
// current one; false when the kernel refuses.
bool resetPeakResident();

}  // namespace varnock::driver
