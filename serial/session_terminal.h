#pragma once
// Terminals that a session uses: a shell's, an editor's. A link left behind
// by a simulator may come to name one when its pseudo-terminal number is
// reused, and reading it would take what a user types; such a terminal is
// never a port.
#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>

namespace varnock::serial {

class SessionTerminals {
public:
    // The controlling terminals of every process visible now (/proc).
    static SessionTerminals now();

    // `path` is a character device that one of them has as its terminal, or
    // /dev/tty, /dev/console or /dev/ptmx, which stand for one.
    bool contains(const QString& path) const;

private:
    QSet<quint64> m_devices;  // major << 32 | minor
};

// The controlling terminal (tty_nr, the 7th field, as major << 32 | minor)
// in the text of /proc/<pid>/stat; 0 for a process without one. Empty when
// the text is no such line. The command name may hold spaces and ')'.
std::optional<quint64> controllingTerminalOfStat(const QByteArray& stat);

// Shorthand for one question: SessionTerminals::now().contains(path).
bool isSessionTerminal(const QString& path);

}  // namespace varnock::serial
