#include "serial/port_map.h"

namespace varnock::serial {

// Windows names its ports itself; which of them exist the probe tells.
PortMap::PortMap(const DeviceLister&)
{
    for (int n = kFirstPort; n <= kLastPort; ++n)
        m_ports.insert(n, QStringLiteral("\\\\.\\COM%1").arg(n));
}

QString PortMap::openPath(int n) const
{
    return devicePath(n);
}

}  // namespace varnock::serial
