#pragma once
// A pseudo-terminal on a devpts instance of the test's own, whose mount the
// test can switch to nodev: the kernel then refuses to open the terminal to
// anyone, root included, which permission bits cannot do. The instance is
// mounted in a mount namespace of the calling thread's own (unshared on first
// use), so no other process sees it, and it is unmounted on destruction.
// (A node made with mknod elsewhere will not do: a terminal opens only
// through the devpts instance that made it.) Its number is that of a
// terminal of the machine's own instance it holds, so that no session's
// terminal has its device number.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class RefusableTerminal {
public:
    RefusableTerminal() = default;
    ~RefusableTerminal();
    RefusableTerminal(const RefusableTerminal&) = delete;
    RefusableTerminal& operator=(const RefusableTerminal&) = delete;

    // Mounts the instance and opens a terminal in raw mode, openable for now.
    // On failure, error says what this system does not allow.
    bool create(QString* error);
    QString slavePath() const { return m_slavePath; }

    // Remounts with or without nodev.
    bool setRefused(bool refused, QString* error);

    // The device side sends a few bytes (fewer than the terminal holds).
    bool write(const QByteArray& bytes);

private:
    QTemporaryDir m_dir;
    QString m_slavePath;
    int m_master = -1;
    int m_hostNamesake = -1;  // the machine's terminal of the same number, held
    bool m_mounted = false;
};
