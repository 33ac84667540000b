// Windows: ReadFile and WriteFile on a COM port's handle, through the serial
// seam's call table. The seam opens it with COMMTIMEOUTS under which ReadFile
// returns at once with what waits (nothing, also after a hang-up, which the
// wait tells) and WriteFile returns once the port has taken every byte, or
// after 100 ms with fewer when the device takes none (the output is full).
#include "tools/common/line_io.h"

#include "serial/comm_api_win.h"
#include "tools/common/system_error.h"

#include <windows.h>

#include <algorithm>

namespace varnock::common {
namespace {

// A port takes a write's bytes at the line rate: each write is cut to this
// much of the line's time, so that a stop is seen soon even at 50 baud.
constexpr std::size_t kWriteMilliseconds = 50;
constexpr std::size_t kLargestWrite = 64 * 1024;

HANDLE handleOf(NativeHandle line)
{
    return reinterpret_cast<HANDLE>(line);
}

std::size_t writeLimit(HANDLE port)
{
    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    if (!serial::commApi().getCommState(port, &dcb) || dcb.BaudRate == 0)
        return kLargestWrite;
    // 10 bits a byte, as on an 8N1 line.
    const std::size_t bytesPerSecond = dcb.BaudRate / 10;
    return std::clamp<std::size_t>(bytesPerSecond * kWriteMilliseconds / 1000, 1, kLargestWrite);
}

long failed(std::string* error)
{
    const DWORD code = GetLastError();
    if (error)
        *error = systemErrorText(code);
    return -1;
}

}  // namespace

long readSome(NativeHandle line, uint8_t* data, std::size_t size, std::string* error)
{
    DWORD n = 0;
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
    if (!serial::commApi().readFile(handleOf(line), data, asked, &n, nullptr))
        return failed(error);
    return static_cast<long>(n);
}

long writeSome(NativeHandle line, const uint8_t* data, std::size_t size, std::string* error)
{
    const HANDLE port = handleOf(line);
    DWORD n = 0;
    const DWORD asked = static_cast<DWORD>(std::min(size, writeLimit(port)));
    if (!serial::commApi().writeFile(port, data, asked, &n, nullptr))
        return failed(error);
    return static_cast<long>(n);
}

}  // namespace varnock::common
