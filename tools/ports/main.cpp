// varnock-ports: prints the ports the viewer would list, one "COMn device"
// line each, so scripts can tell whether any serial device is there; with
// --adapters only the USB and ACM adapters, with --free-link the name a new
// simulator link may take.
#include "serial/port_map.h"
#include "serial/port_probe.h"
#include "tools/ports/query.h"
#include "tools/ports/options.h"
#include "tools/ports/system_modes.h"
#include "tools/common/arguments.h"
#include "tools/common/tool_main.h"

#include <QCoreApplication>
#include <QTextStream>

#include <variant>

using namespace varnock::ports;

int main(int argc, char** argv)
{
    const auto parsed = parsePortsArgs(varnock::common::programArguments(argc, argv));
    const auto* usageError = std::get_if<std::string>(&parsed);
    const auto* mode = std::get_if<PortsMode>(&parsed);
    if (const auto status = varnock::common::answerOpening({"varnock-ports", usageError, mode && *mode == PortsMode::Help,
                                                            mode && *mode == PortsMode::Version, portsUsage}))
        return *status;
    if (const std::string unavailable = modeUnavailable(*mode); !unavailable.empty())
        return varnock::common::failWith("varnock-ports", unavailable, varnock::common::kExitUsage);

    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (*mode == PortsMode::FreeLink) {
        const int n = firstFreeLink(varnock::serial::PortMap::portsFolder());
        if (n == 0) {
            return varnock::common::failWith("varnock-ports", "every name from com1 to com15 in "
                                                 + varnock::serial::PortMap::portsFolder().toStdString() + " is taken");
        }
        out << "com" << n << '\n';
        return 0;
    }
    const varnock::serial::PortMap portMap;
    // Only the plain list opens the devices, as the viewer's list does.
    const QList<int> usable = *mode == PortsMode::Adapters ? QList<int>() : varnock::serial::usablePorts(portMap);
    for (auto it = portMap.ports().cbegin(); it != portMap.ports().cend(); ++it) {
        const bool listed = *mode == PortsMode::Adapters ? isListedAdapter(it.value()) : usable.contains(it.key());
        if (listed)
            out << "COM" << it.key() << ' ' << it.value() << '\n';
    }
    return 0;
}
