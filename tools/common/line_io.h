#pragma once
// Reads and writes on a line's own descriptor (a handle where the platform has
// those), never waiting: what the simulator and the recorder do between their
// waits for the line (StopSignals::waitForLine).
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace varnock::common {

// A descriptor, or a handle where the platform has those.
using NativeHandle = std::intptr_t;

// What Qt's serial port calls its handle, in the one type the tools pass around.
template <typename Handle>
NativeHandle nativeHandleOf(Handle handle)
{
    if constexpr (std::is_pointer_v<Handle>)
        return reinterpret_cast<NativeHandle>(handle);
    else
        return static_cast<NativeHandle>(handle);
}

// Bytes moved; 0 when nothing waits to be read, or there is no room to write,
// now; -1 with error set to the system's reason.
long readSome(NativeHandle line, uint8_t* data, std::size_t size, std::string* error);
long writeSome(NativeHandle line, const uint8_t* data, std::size_t size, std::string* error);

}  // namespace varnock::common
