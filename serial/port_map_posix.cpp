#include "serial/port_map.h"

#include "serial/link_owner.h"
#include "serial/session_terminal.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QSet>

namespace varnock::serial {

namespace {

// Qt's enumeration of the system's serial devices, as device paths.
QStringList systemDevices()
{
    QStringList devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        devices.append(info.systemLocation());
    return devices;
}

// The link that names COMn's device.
QString linkPath(int n)
{
    return QDir(PortMap::portsFolder()).filePath(QStringLiteral("com%1").arg(n));
}

// Where a link or device path leads, to see two names of one device as one.
QString canonical(const QString& path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? path : c;
}

}  // namespace

PortMap::PortMap(const DeviceLister& lister)
{
    QSet<QString> linked;
    QList<int> free;
    const SessionTerminals sessions = SessionTerminals::now();
    for (int n = kFirstPort; n <= kLastPort; ++n) {
        const QFileInfo link(linkPath(n));
        if (!link.isSymLink()) {
            free.append(n);
            continue;
        }
        m_linked.insert(n);
        // canonicalFilePath() is empty when the device is gone.
        const QString device = link.canonicalFilePath();
        if (!device.isEmpty() && !leftByDeadSimulator(portsFolder(), n) && !sessions.contains(device)) {
            m_ports.insert(n, device);
            linked.insert(device);
        }
    }
    if (free.isEmpty())
        return;

    const DeviceLister& source = lister ? lister : processLister();
    const QStringList system = ordered(source ? source() : systemDevices());
    auto next = free.cbegin();
    for (const QString& device : system) {
        if (next == free.cend())
            break;
        const QString path = canonical(device);
        if (linked.contains(path) || sessions.contains(path))
            continue;
        linked.insert(path);  // a device listed twice takes one number
        m_ports.insert(*next++, path);
    }
}

QString PortMap::openPath(int n) const
{
    // Asked again at each open: a simulator may have died, or a shell taken
    // the terminal, since the list was read.
    QString device;
    if (m_linked.contains(n)) {
        if (!leftByDeadSimulator(portsFolder(), n))
            device = QFileInfo(linkPath(n)).canonicalFilePath();
    } else if (QFileInfo::exists(m_ports.value(n))) {
        device = m_ports.value(n);
    }
    return device.isEmpty() || isSessionTerminal(device) ? QString() : device;
}

}  // namespace varnock::serial
