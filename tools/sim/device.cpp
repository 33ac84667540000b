#include "tools/sim/device.h"

namespace varnock::sim {

bool SimDevice::open(const std::string& path, uint32_t baud, std::string* error)
{
    m_path = path;
    m_port.setPortName(QString::fromStdString(path));
    // Write only: nothing is expected back, and the port's own reader stays off.
    const bool ok = m_port.open(QIODevice::WriteOnly) && m_port.setBaudRate(static_cast<qint32>(baud))
        && m_port.setDataBits(QSerialPort::Data8) && m_port.setParity(QSerialPort::NoParity)
        && m_port.setStopBits(QSerialPort::OneStop) && m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!ok && error)
        *error = "cannot use the device " + path + ": " + m_port.errorString().toStdString();
    return ok;
}

common::NativeHandle SimDevice::handle() const
{
    return common::nativeHandleOf(m_port.handle());
}

}  // namespace varnock::sim
