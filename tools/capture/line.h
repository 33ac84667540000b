#pragma once
// The serial line the recorder reads: a device or pseudo-terminal opened and
// set by the serial port seam (the rate, 8N1, no flow control, raw), then
// read straight from its line, which never waits; no event loop runs.
#include "serial/serial_port.h"
#include "tools/common/line_io.h"

#include <cstdint>
#include <string>

namespace varnock::capture {

class CaptureLine {
public:
    CaptureLine() = default;
    CaptureLine(const CaptureLine&) = delete;
    CaptureLine& operator=(const CaptureLine&) = delete;

    // Returns the reason of a failure ("cannot open PATH: ..."), empty on success.
    std::string open(const std::string& path, uint32_t baud);

    common::NativeHandle handle() const { return m_port.handle(); }
    std::string path() const { return m_path; }

private:
    serial::SerialPort m_port;
    std::string m_path;
};

}  // namespace varnock::capture
