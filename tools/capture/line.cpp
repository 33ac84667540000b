#include "tools/capture/line.h"

namespace varnock::capture {

std::string CaptureLine::open(const std::string& path, uint32_t baud)
{
    m_path = path;
    m_port.setPortName(QString::fromStdString(path));
    const auto refused = [&] {
        const std::string text = "cannot open " + path + ": " + m_port.errorString().toStdString();
        m_port.close();
        return text;
    };
    if (!m_port.open(QIODevice::ReadOnly))
        return refused();
    if (!m_port.setBaudRate(static_cast<qint32>(baud)) || !m_port.setDataBits(QSerialPort::Data8)
        || !m_port.setParity(QSerialPort::NoParity) || !m_port.setStopBits(QSerialPort::OneStop)
        || !m_port.setFlowControl(QSerialPort::NoFlowControl))
        return refused();
    // USB devices that wait for DTR start sending now, as with the viewer; a
    // pseudo-terminal has no such line and refuses, which is harmless.
    m_port.setDataTerminalReady(true);
    m_port.clearError();
    return {};
}

}  // namespace varnock::capture
