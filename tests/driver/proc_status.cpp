/*
 * Reads a number from a process's status file under /proc, and resets this process's peak memory
 * mark.
 */
#include "tests/driver/proc_status.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace varnock::driver {

long statusKiB(const char* field, pid_t pid)
{
    QFile file(pid == 0 ? QStringLiteral("/proc/self/status") : QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The colon makes the whole name match, so Seccomp does not also find Seccomp_filters.
    const QByteArray key = QByteArray(field) + ':';
    // /proc files report a size of 0, so atEnd() cannot be asked: read it all.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (!line.startsWith(key))
            continue;
        bool ok = false;
        // For a line such as "VmRSS:   5120 kB" this drops the name, trims the blanks and converts
        // the 5120 before the unit.
        const long value = line.mid(key.size()).trimmed().split(' ').value(0).toLong(&ok);
        return ok ? value : -1;
    }
    return -1;
}

bool resetPeakResident()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

}  // namespace varnock::driver
