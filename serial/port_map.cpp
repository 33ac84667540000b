/*
 * Holds the parts of the port map that do not depend on the platform: the links' folder, the
 * process-wide device lister and the sort order of devices. The POSIX constructor passes the
 * system's devices through ordered and gives out the free numbers in that order, so a change to
 * the sort key changes which device gets which COM number.
 */
#include "serial/port_map.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <tuple>

namespace varnock::serial {

namespace {

PortMap::DeviceLister& listerOfTheProcess()
{
    // Built at the first call, so a lister can be set even during static initialisation.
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
    // "/dev/ttyUSB10" gives 0, "ttyUSB", 10 and the path, so it follows ttyUSB2; the path decides
    // between names such as ttyS1 and ttyS01.
    return {group, name.left(digits), number, path};
}

}  // namespace

const PortMap::DeviceLister& PortMap::processLister()
{
    return listerOfTheProcess();
}

QString PortMap::portsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/varnock/ports");
}

void PortMap::setSystemDeviceLister(DeviceLister lister)
{
    listerOfTheProcess() = std::move(lister);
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

}  // namespace varnock::serial
