#include "tools/ports/query.h"

#include "serial/link_owner.h"
#include "serial/port_map.h"

#include <QDir>
#include <QFileInfo>

namespace varnock::ports {

bool isListedAdapter(const QString& devicePath)
{
    const QFileInfo device(devicePath);
    return varnock::serial::PortMap::isAdapter(devicePath) && device.isReadable() && device.isWritable();
}

int firstFreeLink(const QString& folder)
{
    const QDir dir(folder);
    for (int n = varnock::serial::PortMap::kFirstPort; n <= varnock::serial::PortMap::kLastPort; ++n) {
        const QFileInfo entry(dir.filePath(QStringLiteral("com%1").arg(n)));
        if (!entry.exists() && !entry.isSymLink())
            return n;
        // exists() follows the link: false when its target is gone.
        if (entry.isSymLink() && !entry.exists() && entry.symLinkTarget().startsWith(QLatin1String("/dev/pts/")))
            return n;
        // A killed simulator's link, whatever now has its terminal's number.
        if (entry.isSymLink() && varnock::serial::leftByDeadSimulator(folder, n))
            return n;
    }
    return 0;
}

}  // namespace varnock::ports
