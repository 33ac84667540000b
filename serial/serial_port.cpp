#include "serial/serial_port.h"

namespace varnock::serial {

QString SerialPort::refusal(const CommSettings& settings)
{
    // A UART gives one and a half stop bits only with 5 data bits.
    if (settings.stopBits == StopBits::OneAndHalf && settings.dataBits != DataBits::Five)
        return QStringLiteral("1.5 stop bits need 5 data bits");
    return {};
}

QString SerialPort::apply(const CommSettings& settings)
{
    if (!isOpen())
        return QStringLiteral("the port is not open");
    if (const QString refused = refusal(settings); !refused.isEmpty())
        return refused;
    return applyToLine(settings);
}

}  // namespace varnock::serial
