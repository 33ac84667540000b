/*
 * Runs the simulator and takes the first line it prints as its path, which also marks it ready; a
 * failed wait stops the child again before start() returns.
 */
#include "tests/driver/sim_child.h"

#include <QDeadlineTimer>

namespace varnock::driver {

QString SimChild::program()
{
    return QStringLiteral(VARNOCK_SIM_PATH);
}

SimChild::~SimChild()
{
    stop();
}

bool SimChild::start(const QStringList& arguments, QString* error)
{
    m_process.setReadChannel(QProcess::StandardOutput);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program(), arguments);
    if (!m_process.waitForStarted(10000)) {
        *error = m_process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(10000);
    // One 10 s deadline covers the whole wait, since output can arrive without a complete line and
    // send the loop round again.
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || !m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            *error = QStringLiteral("varnock-sim printed no path (%1)").arg(m_process.errorString());
            stop();
            return false;
        }
    }
    m_path = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    return true;
}

void SimChild::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // SIGTERM gets 5 s, then the child is killed.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

}  // namespace varnock::driver
