/*
 * Starts a program through QProcess and lets a test read its first line, signal it and collect its
 * exit code. A failed start is kept as a flag and a message, so check started() before relying on
 * the rest.
 */
#include "tests/driver/child_process.h"

#include <QElapsedTimer>

#include <csignal>

namespace varnock::driver {

ChildProcess::ChildProcess(const QString& program, const QStringList& args, const std::function<void()>& inChild)
{
    // The modifier has to be set before start(), which is what creates the child.
    if (inChild)
        m_process.setChildProcessModifier(inChild);
    m_process.start(program, args);
    m_started = m_process.waitForStarted(5000);
    if (!m_started)
        m_startError = m_process.errorString();
}

ChildProcess::~ChildProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString ChildProcess::firstLine()
{
    QElapsedTimer timer;
    timer.start();
    while (!m_process.canReadLine() && timer.elapsed() < 10000)
        m_process.waitForReadyRead(100);
    return QString::fromLocal8Bit(m_process.readLine()).trimmed();
}

void ChildProcess::signal(int sig)
{
    // A child that has ended has no pid: kill(0, sig) would signal the whole test run.
    if (const qint64 child = pid(); child > 0)
        ::kill(static_cast<pid_t>(child), sig);
}

int ChildProcess::finish(int timeoutMs)
{
    // An exit code means something only after a normal exit, so a crash is sorted out before it is
    // read.
    if (!m_process.waitForFinished(timeoutMs) || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

}  // namespace varnock::driver
