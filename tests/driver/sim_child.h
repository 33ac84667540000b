#pragma once
// varnock-sim as a child process: started with its options, ready once it has
// printed the path it sends to, stopped with SIGTERM.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace varnock::driver {

class SimChild {
public:
    // The simulator built with this project.
    static QString program();

    SimChild() = default;
    ~SimChild();
    SimChild(const SimChild&) = delete;
    SimChild& operator=(const SimChild&) = delete;

    // Starts it and waits for its first line; false with *error set when it
    // did not come up.
    bool start(const QStringList& arguments, QString* error);
    // Ends it and waits for it to remove its link.
    void stop();

    QString path() const { return m_path; }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    QString m_path;
};

}  // namespace varnock::driver
