/*
 * Opens the process by pid and tells from its exit code whether it runs.
 */
#include "serial/process_alive.h"

#include <windows.h>

#include <limits>

namespace varnock::serial {

bool processAlive(qint64 pid)
{
    // Unchecked, the cast below would wrap 4294967300 to pid 4.
    if (pid <= 0 || pid > std::numeric_limits<DWORD>::max())
        return false;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr)
        return GetLastError() == ERROR_ACCESS_DENIED;  // there, but not ours to ask
    DWORD code = 0;
    // An ended process still opens while another handle to it remains.
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

}  // namespace varnock::serial
