/*
 * Opens the serial port for writing at the given rate and words a refusal for the caller.
 */
#include "tools/sim/device.h"

namespace varnock::sim {

bool SimDevice::open(const std::string& path, uint32_t baud, std::string* error)
{
    // Kept before the open, so path() names the device even when opening fails.
    m_path = path;
    // Write only: nothing is expected back.
    serial::CommSettings settings;
    settings.baudRate = static_cast<qint32>(baud);
    QString refused;
    if (!m_port.open(QString::fromStdString(path), serial::SerialPort::Access::Write,
                     serial::SerialPort::Delivery::Direct, settings))
        refused = m_port.errorString();
    // error may be null; the return value still tells.
    if (!refused.isEmpty() && error)
        *error = "cannot use the device " + path + ": " + refused.toStdString();
    return refused.isEmpty();
}

}  // namespace varnock::sim
