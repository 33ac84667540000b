#include "serial/port_map.h"

#include "serial/link_owner.h"
#include "serial/session_terminal.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <tuple>

namespace varnock::serial {

namespace {

PortMap::DeviceLister& processLister()
{
    static PortMap::DeviceLister lister;
    return lister;
}

// Sort key: adapter group, name without its trailing digits, their value.
std::tuple<int, QString, qulonglong, QString> orderKey(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const int group = PortMap::isAdapter(path) ? 0 : 1;
    qsizetype digits = name.size();
    while (digits > 0 && name.at(digits - 1).isDigit() && name.at(digits - 1).unicode() < 128)
        --digits;
    // Trailing digits too many for a number still sort, just after the rest.
    bool ok = false;
    qulonglong number = name.mid(digits).toULongLong(&ok);
    if (!ok)
        number = digits == name.size() ? 0 : ~0ULL;
    return {group, name.left(digits), number, path};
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
    const QStringList system = ordered(source ? source() : qtSystemDevices());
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

QString PortMap::portsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/varnock/ports");
}

void PortMap::setSystemDeviceLister(DeviceLister lister)
{
    processLister() = std::move(lister);
}

QStringList PortMap::qtSystemDevices()
{
    QStringList devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        devices.append(info.systemLocation());
    return devices;
}

bool PortMap::isAdapter(const QString& devicePath)
{
    const QString name = QFileInfo(devicePath).fileName();
    return name.startsWith(QLatin1String("ttyUSB")) || name.startsWith(QLatin1String("ttyACM"));
}

QStringList PortMap::ordered(QStringList devices)
{
    std::stable_sort(devices.begin(), devices.end(),
                     [](const QString& a, const QString& b) { return orderKey(a) < orderKey(b); });
    return devices;
}

QString PortMap::devicePath(int n) const
{
    return m_ports.value(n);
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
