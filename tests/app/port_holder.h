#pragma once
// Another program holding a serial device the way Qt programs hold one (a
// lock file naming its live process, the line in exclusive mode): the
// simulator, writing to the device slowly enough to keep it for the test.
#include <QProcess>
#include <QString>

class PortHolder {
public:
    PortHolder() = default;
    ~PortHolder();
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

    // Starts the holder on device; true once it has the device open.
    bool hold(const QString& device, QString* error);
    // Ends the holder the way a user would (a termination request) and
    // waits until it is gone, so the device is free again.
    bool release();

private:
    QProcess m_process;
};
