#pragma once
// What the line asks of a COM port's driver, and what it makes of the
// driver's error bits: pure functions, so that a test checks them without a
// port.
#include "serial/comm_settings.h"

#include <windows.h>

namespace varnock::serial {

// The whole DCB for `settings`, built afresh rather than from what the driver
// holds: Windows keeps a port's DCB across opens, and another program's
// leftovers (XonChar equal to XoffChar, a ByteSize of 0 from a CDC driver)
// would make SetCommState refuse settings that are valid. Binary, no flow
// control either way, XON/XOFF characters and limits a driver accepts, DTR
// as asked, RTS off (boards that wire it to reset or boot stay as they are).
DCB lineStateFor(const CommSettings& settings, bool dataTerminalReady);

// Reads return at once with what waits; a write gives up after
// kWriteTimeoutMs, so that a device that stopped reading cannot hold a
// writer for ever (it returns short, and the writer backs off).
constexpr DWORD kWriteTimeoutMs = 100;
COMMTIMEOUTS lineTimeouts();

// How many kinds of loss ClearCommError's bits tell of: the driver's queue
// ran over (CE_RXOVER), the UART's (CE_OVERRUN), a byte came without its stop
// bit (CE_FRAME) or the line was held low (CE_BREAK).
int lineErrorsIn(DWORD errors);

}  // namespace varnock::serial
