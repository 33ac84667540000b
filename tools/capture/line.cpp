#include "tools/capture/line.h"

namespace varnock::capture {

std::string CaptureLine::open(const std::string& path, uint32_t baud)
{
    m_path = path;
    const QString device = QString::fromStdString(path);
    serial::CommSettings settings;
    settings.baudRate = static_cast<qint32>(baud);
    if (!m_port.open(device, serial::SerialPort::Access::Read, serial::SerialPort::Delivery::Direct, settings))
        return "cannot open " + path + ": " + m_port.errorString().toStdString();
    // USB devices that wait for DTR start sending now, as with the viewer.
    m_port.setDataTerminalReady(true);
    return {};
}

}  // namespace varnock::capture
