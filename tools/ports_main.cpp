// varnock-ports: prints the ports the viewer would list, one "COMn device"
// line each, so scripts can tell whether any serial device is there.
#include "port_map.h"
#include "port_probe.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const serial::PortMap portMap;
    for (auto it = portMap.ports().cbegin(); it != portMap.ports().cend(); ++it) {
        if (serial::probeDevice(it.value()))
            out << "COM" << it.key() << ' ' << it.value() << '\n';
    }
    return 0;
}
