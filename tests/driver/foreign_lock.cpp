/*
 * Writes a lock file for a device under the path lockFilePath() gives, lets a test look at it, and
 * removes it at the end. The static functions build the contents to pass to the constructor.
 */
#include "tests/driver/foreign_lock.h"

#include "serial/port_probe.h"

#include <QFile>
#include <QSysInfo>

#include <cstdio>
#include <cstring>

namespace varnock::driver {

ForeignLock::ForeignLock(const QString& devicePath, const QByteArray& content)
    : m_path(varnock::serial::lockFilePath(devicePath))
{
    QFile file(m_path);
    m_written = !m_path.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                && file.write(content) == content.size();
}

ForeignLock::~ForeignLock()
{
    // A file that could not be written is left alone, as it may belong to someone else.
    if (m_written)
        QFile::remove(m_path);
}

QByteArray ForeignLock::content() const
{
    QFile file(m_path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ForeignLock::exists() const
{
    return QFile::exists(m_path);
}

QByteArray ForeignLock::qtText(qint64 pid)
{
    return QByteArray::number(pid) + "\nsomeapp\n" + QSysInfo::machineHostName().toUtf8() + '\n';
}

QByteArray ForeignLock::hdbText(qint64 pid)
{
    char text[32];
    // Pads the number to ten characters: 4321 becomes six spaces, the four digits and a newline,
    // 11 bytes in all.
    std::snprintf(text, sizeof text, "%10lld\n", static_cast<long long>(pid));
    return QByteArray(text);
}

QByteArray ForeignLock::hdbBinary(qint32 pid)
{
    QByteArray bytes(sizeof pid, '\0');
    std::memcpy(bytes.data(), &pid, sizeof pid);
    return bytes;
}

}  // namespace varnock::driver
