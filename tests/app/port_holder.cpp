#include "port_holder.h"

#include "pty.h"

PortHolder::~PortHolder()
{
    if (!release())
        m_process.kill();
    m_process.waitForFinished(5000);
}

bool PortHolder::hold(const QString& device, QString* error)
{
    // One byte now, the next an hour later: the device stays held meanwhile.
    m_process.start(QStringLiteral(VARNOCK_SIM_PATH),
                    {QStringLiteral("--device"), device, QStringLiteral("--cols"), QStringLiteral("1"),
                     QStringLiteral("--rows"), QStringLiteral("1"), QStringLiteral("--frames"), QStringLiteral("2"),
                     QStringLiteral("--gap"), QStringLiteral("3600000")});
    // The simulator names its device on the first line once it holds it.
    const bool ready = processEventsUntil([this] {
        return m_process.canReadLine() || m_process.state() == QProcess::NotRunning;
    });
    if (ready && m_process.canReadLine() && m_process.readLine().trimmed() == device.toLocal8Bit())
        return true;
    *error = QStringLiteral("the simulator did not take %1: %2").arg(device, QString::fromLocal8Bit(m_process.readAllStandardError()));
    return false;
}

bool PortHolder::release()
{
    if (m_process.state() == QProcess::NotRunning)
        return true;
    m_process.terminate();
    return m_process.waitForFinished(5000);
}
