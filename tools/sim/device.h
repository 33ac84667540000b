#pragma once
// An existing serial device (a USB adapter looped back to another, say), set
// by the serial port seam to the chosen rate, 8N1, no flow control, raw. The
// frames are written straight to its line, which never waits, paced by the
// run loop.
#include "serial/serial_port.h"
#include "tools/sim/output.h"

#include <cstdint>
#include <string>

namespace varnock::sim {

class SimDevice : public SimOutput {
public:
    SimDevice() = default;
    SimDevice(const SimDevice&) = delete;
    SimDevice& operator=(const SimDevice&) = delete;

    // Returns false with error set when the device cannot be opened or set.
    bool open(const std::string& path, uint32_t baud, std::string* error);

    common::NativeHandle handle() const override { return m_port.handle(); }
    std::string path() const override { return m_path; }
    bool readable() const override { return false; }
    std::size_t pendingBytes() const override { return m_port.pendingOutput(); }

private:
    serial::SerialPort m_port;
    std::string m_path;
};

}  // namespace varnock::sim
