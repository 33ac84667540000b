#include "serial/port_probe.h"

#include "serial/com_name_win.h"
#include "serial/comm_api_win.h"
#include "serial/open_guard.h"

#include <windows.h>

namespace varnock::serial {

// Windows keeps no lock files: a held port refuses the open itself.
QString lockFilePath(const QString&)
{
    return {};
}

bool heldByLockFile(const QString&)
{
    return false;
}

bool probeDevice(const QString& path)
{
    if (path.isEmpty() || heldByAnotherOpen(path))
        return false;
    // A port's driver gives it a name the system lists: any other name is
    // not opened, since an open may cost seconds (an outgoing Bluetooth port
    // connects). Wine's ports linked in its prefix have no such name, yet open.
    if (comNameGone(path) && !commApi().wineVersion())
        return false;
    // Exclusive, as the port will be opened: a port another program holds
    // refuses. Nothing is set on the line, and it is closed again at once.
    const CommApi& api = commApi();
    const HANDLE handle = api.createFile(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                                         0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    api.closeHandle(handle);
    return true;
}

}  // namespace varnock::serial
