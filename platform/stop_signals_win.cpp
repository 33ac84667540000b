// Windows: console control events (Ctrl+C, Ctrl+Break, the console closed)
// through SetConsoleCtrlHandler. A logoff or a shutdown is not one of them:
// the system sends those to console programs without user32 only, and the
// viewer, a window, hears of them through its window (Qt's session end). The system calls the
// handler on a thread of its own, which queues stopRequested to the object's
// thread. The handler is installed whether or not the viewer has a console
// (a window program mostly has none), so isActive() says only whether it is
// ours; a console the viewer is started from, or Wine's Ctrl+C, reaches it.
#include "platform/stop_signals.h"

#include <QMetaObject>

#include <windows.h>

#include <mutex>

namespace varnock::platform {
namespace {

std::mutex g_mutex;
StopSignals* g_installed = nullptr;  // guarded by g_mutex
// Set once the installed object is gone: a closing console waits for it, as
// the system ends the process when the handler returns.
const HANDLE g_doneEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);

BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        break;
    default:
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_installed)
            return FALSE;
        // Dropped by Qt should the object go before its thread gets to it.
        QMetaObject::invokeMethod(g_installed, &StopSignals::stopRequested, Qt::QueuedConnection);
    }
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        WaitForSingleObject(g_doneEvent, INFINITE);  // the system's own limit still holds
    return TRUE;
}

}  // namespace

struct StopSignals::Saved {
};

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_installed)
        return;  // another one is installed
    if (!SetConsoleCtrlHandler(onConsoleEvent, TRUE))
        return;
    ResetEvent(g_doneEvent);
    g_installed = this;
    m_saved = std::make_unique<Saved>();
}

StopSignals::~StopSignals()
{
    if (!m_saved)
        return;
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_installed = nullptr;
    }
    SetEvent(g_doneEvent);
}

bool StopSignals::isActive() const
{
    return m_saved != nullptr;
}

}  // namespace varnock::platform
