/*
 * Probes a map's ports in parallel, one thread each, and lists the usable numbers in ascending
 * order.
 */
#include "serial/port_probe.h"

#include "serial/port_map.h"

#include <thread>
#include <vector>

namespace varnock::serial {

QList<int> usablePorts(const PortMap& map)
{
    const QList<int> numbers = map.ports().keys();
    // char rather than bool: vector<bool> packs its elements into shared words, so threads writing
    // neighbours would race.
    std::vector<char> usable(static_cast<std::size_t>(numbers.size()), 0);
    std::vector<std::thread> probes;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const QString path = map.devicePath(numbers[i]);
        probes.emplace_back([&usable, i, path] { usable[static_cast<std::size_t>(i)] = probeDevice(path) ? 1 : 0; });
    }
    QList<int> listed;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        // Joining first makes the thread's write visible before its result is read.
        probes[static_cast<std::size_t>(i)].join();
        if (usable[static_cast<std::size_t>(i)])
            listed.append(numbers[i]);
    }
    return listed;
}

}  // namespace varnock::serial
