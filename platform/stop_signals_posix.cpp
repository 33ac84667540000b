// POSIX: the self-pipe. The handler only write()s a byte; the read end wakes
// a QSocketNotifier in the event loop, which does the rest.
#include "platform/stop_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace varnock::platform {
namespace {

constexpr int kStopSignals[3] = {SIGTERM, SIGHUP, SIGINT};

// The write end for the handler; -1 when no object is installed.
volatile sig_atomic_t g_writeEnd = -1;

extern "C" void onStopSignal(int sig)
{
    const int savedErrno = errno;
    const char byte = static_cast<char>(sig);
    // A full pipe already holds a request: this one may go.
    [[maybe_unused]] const ssize_t n = ::write(g_writeEnd, &byte, 1);
    errno = savedErrno;
}

}  // namespace

struct StopSignals::Saved {
    int pipe[2] = {-1, -1};
    struct sigaction actions[3];
};

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    if (g_writeEnd >= 0)
        return;  // another one is installed
    auto saved = std::make_unique<Saved>();
    if (::pipe2(saved->pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_writeEnd = saved->pipe[1];
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i)
        ::sigaction(kStopSignals[i], &action, &saved->actions[i]);
    m_notifier = new QSocketNotifier(saved->pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::readPending);
    m_saved = std::move(saved);
}

StopSignals::~StopSignals()
{
    if (!m_saved)
        return;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kStopSignals[i], &m_saved->actions[i], nullptr);
    g_writeEnd = -1;
    delete m_notifier;
    ::close(m_saved->pipe[0]);
    ::close(m_saved->pipe[1]);
}

bool StopSignals::isActive() const
{
    return m_saved != nullptr;
}

void StopSignals::readPending()
{
    char bytes[16];
    bool any = false;
    while (::read(m_saved->pipe[0], bytes, sizeof bytes) > 0)
        any = true;
    if (any)
        emit stopRequested();
}

}  // namespace varnock::platform
