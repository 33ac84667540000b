#pragma once
// The signals that ask a program to end (SIGTERM, SIGHUP, SIGINT on POSIX),
// delivered as a Qt signal on the thread that made the object, so the window
// can end the way its own buttons end it. While the object lives these
// signals no longer kill the process; its destructor puts back what was
// there before. One at a time.
#include <QObject>

#include <memory>

class QSocketNotifier;

namespace varnock::platform {

class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    // False when the handlers could not be installed (then nothing changed).
    bool isActive() const;

signals:
    void stopRequested();

private:
    void readPending();

    struct Saved;
    std::unique_ptr<Saved> m_saved;
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace varnock::platform
