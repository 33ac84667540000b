/*
 * Passes pictures from the reading thread to one writer thread through a deque under a mutex. Each
 * change of state wakes everyone on the one condition variable, and each waiter checks its own
 * condition again. The FrameFiles object must outlive the queue, and pushed() belongs to the
 * pushing thread because its counter is neither atomic nor locked.
 */
#include "tools/capture/queue.h"

namespace varnock::capture {

FrameQueue::FrameQueue(FrameFiles& files, std::size_t maxBytes)
    : m_files(files), m_maxBytes(maxBytes), m_thread([this] { run(); })
{
}

FrameQueue::~FrameQueue()
{
    finish();
}

bool FrameQueue::waitForRoom(std::size_t bytes, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Two pictures fit whatever their size: one being written, one waiting.
    return m_changed.wait_for(
        lock, timeout, [&] { return !m_error.empty() || m_queue.empty() || m_queuedBytes + bytes <= m_maxBytes; });
}

bool FrameQueue::push(const std::vector<uint8_t>& picture)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // m_queuedBytes still counts the picture being written. With a limit of 100 and pictures of
    // 60, a second enters the empty queue beside the one in hand (120), and a third waits.
    m_changed.wait(lock, [&] {
        return !m_error.empty() || m_queue.empty() || m_queuedBytes + picture.size() <= m_maxBytes;
    });
    if (!m_error.empty())
        return false;
    std::vector<uint8_t> copy;
    if (!m_spare.empty()) {
        copy = std::move(m_spare.back());
        m_spare.pop_back();
    }
    copy.assign(picture.begin(), picture.end());
    m_queuedBytes += copy.size();
    m_queue.push_back(std::move(copy));
    ++m_pushed;
    m_changed.notify_all();
    return true;
}

std::string FrameQueue::finish()
{
    {
        // The lock ends with this block: joining while holding it would deadlock, as run() needs
        // it to go on.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_closing = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_error;
}

uint64_t FrameQueue::dropQueued()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint64_t dropped = m_queue.size();
    // Subtracted one by one, not set to zero: run() later takes off the picture in hand, and the
    // unsigned total would wrap.
    for (auto& picture : m_queue)
        m_queuedBytes -= picture.size();
    m_queue.clear();
    m_changed.notify_all();
    return dropped;
}

bool FrameQueue::busy()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_inHand || !m_queue.empty();
}

void FrameQueue::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_closing || !m_queue.empty(); });
        if (m_queue.empty() || !m_error.empty())
            return;  // closing with nothing left, or after a failure
        std::vector<uint8_t> picture = std::move(m_queue.front());
        m_queue.pop_front();
        m_inHand = true;
        // Unlocked during the slow write so that push() can go on; m_inHand, set before, keeps
        // busy() true meanwhile.
        lock.unlock();
        const std::string error = m_files.write(picture);
        lock.lock();
        m_inHand = false;
        m_queuedBytes -= picture.size();
        m_spare.push_back(std::move(picture));
        if (!error.empty()) {
            m_error = error;
            m_failed = true;
            m_queue.clear();
            m_queuedBytes = 0;
        } else {
            ++m_written;
        }
        m_changed.notify_all();
    }
}

}  // namespace varnock::capture
