/*
 * One mutex guards both flags, so a writer is either turned away by enter() or waited for in
 * cancel() until its leave() wakes it.
 */
#include "tools/capture/gate.h"

namespace varnock::capture {

bool WriteGate::enter()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_cancelled)
        return false;
    m_busy = true;
    return true;
}

void WriteGate::leave()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_busy = false;
    m_left.notify_all();
}

void WriteGate::cancel()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cancelled = true;
    m_left.wait(lock, [&] { return !m_busy; });
}

}  // namespace varnock::capture
