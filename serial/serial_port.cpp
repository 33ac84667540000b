#include "serial/serial_port.h"

namespace varnock::serial {

QString SerialPort::apply(const CommSettings& settings)
{
    if (!isOpen())
        return QStringLiteral("the port is not open");
    // A UART gives one and a half stop bits only with 5 data bits.
    if (settings.stopBits == StopBits::OneAndHalf && settings.dataBits != DataBits::Five)
        return QStringLiteral("1.5 stop bits need 5 data bits");
    return applyToLine(settings);
}

}  // namespace varnock::serial
