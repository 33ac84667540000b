#include "serial/session_terminal.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace varnock::serial {

namespace {

quint64 deviceKey(quint64 major, quint64 minor)
{
    return major << 32 | minor;
}

}  // namespace

std::optional<quint64> controllingTerminalOfStat(const QByteArray& stat)
{
    // "pid (comm) state ppid pgrp session tty_nr ...": the name ends at the last ')'.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    // state, ppid, pgrp, session, tty_nr
    if (fields.size() < 5)
        return std::nullopt;
    bool ok = false;
    const qint64 tty = fields.at(4).toLongLong(&ok);
    if (!ok || tty < 0)
        return std::nullopt;
    // The kernel's encoding: minor bits 0-7 and 20-31, major bits 8-19.
    const auto value = static_cast<quint64>(tty);
    const quint64 major = (value >> 8) & 0xfff;
    const quint64 minor = (value & 0xff) | ((value >> 12) & 0xfff00);
    return tty == 0 ? 0 : deviceKey(major, minor);
}

SessionTerminals SessionTerminals::now()
{
    SessionTerminals terminals;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        if (pid.isEmpty() || !pid.at(0).isDigit())
            continue;
        QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;  // ended meanwhile
        const std::optional<quint64> tty = controllingTerminalOfStat(file.readAll());
        if (tty && *tty != 0)
            terminals.m_devices.insert(*tty);
    }
    return terminals;
}

bool SessionTerminals::contains(const QString& path) const
{
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    // /dev/tty (whoever opens it gets their own terminal), /dev/console and
    // /dev/ptmx (a new terminal's master at each open) stand for a session's
    // terminal whatever links to them.
    constexpr unsigned kAliasMajor = 5;
    if (major(st.st_rdev) == kAliasMajor && minor(st.st_rdev) <= 2)
        return true;
    return m_devices.contains(deviceKey(major(st.st_rdev), minor(st.st_rdev)));
}

bool isSessionTerminal(const QString& path)
{
    return SessionTerminals::now().contains(path);
}

}  // namespace varnock::serial
