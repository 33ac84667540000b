#include "tools/sim/device.h"

#include <sys/ioctl.h>
#include <termios.h>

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

int SimDevice::fd() const
{
    return static_cast<int>(m_port.handle());
}

std::size_t SimDevice::pendingBytes() const
{
    int waiting = 0;
    if (!m_port.isOpen() || ioctl(fd(), TIOCOUTQ, &waiting) != 0 || waiting < 0)
        return 0;
    return static_cast<std::size_t>(waiting);
}

}  // namespace varnock::sim
