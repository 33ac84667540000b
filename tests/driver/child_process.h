#pragma once
// A program of this project run as a child process for a test: its first
// line, signals, its end and what it printed. Killed if the test leaves it
// running.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

#include <sys/types.h>

namespace varnock::driver {

class ChildProcess {
public:
    // inChild runs in the child before the program starts (limits, signals).
    ChildProcess(const QString& program, const QStringList& args, const std::function<void()>& inChild = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_started; }
    QString startError() const { return m_startError; }

    // The first line of standard output (the simulator's path, say); waits up
    // to 10 s for it.
    QString firstLine();

    pid_t pid() const { return static_cast<pid_t>(m_process.processId()); }
    void signal(int sig);
    bool running() const { return m_process.state() == QProcess::Running; }

    // Waits for the end: the exit code, or -1 when it did not end in time or crashed.
    int finish(int timeoutMs = 30000);

    QString errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }
    QString output() { return QString::fromLocal8Bit(m_process.readAllStandardOutput()); }

private:
    QProcess m_process;
    bool m_started = false;
    QString m_startError;
};

}  // namespace varnock::driver
