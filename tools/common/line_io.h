#pragma once
// Reads and writes on a line's own descriptor (a handle where the platform has
// those), never waiting: what the simulator and the recorder do between their
// waits for the line (StopSignals::waitForLine).
#include <cstddef>
#include <cstdint>
#include <string>

namespace varnock::common {

// A descriptor, or a handle where the platform has those.
using NativeHandle = std::intptr_t;

// Bytes moved; 0 when nothing waits to be read, or there is no room to write,
// now; -1 with error set to the system's reason.
long readSome(NativeHandle line, uint8_t* data, std::size_t size, std::string* error);
long writeSome(NativeHandle line, const uint8_t* data, std::size_t size, std::string* error);

}  // namespace varnock::common
