#pragma once
// Lets the recorder end at once while its writer thread is busy: after
// cancel() no frame file is begun, and the one being written (if any) has
// been renamed into place or removed, so no hidden temporary file is left.
#include <condition_variable>
#include <mutex>

namespace varnock::capture {

class WriteGate {
public:
    // Before a file is begun: false once cancelled, and nothing is written.
    bool enter();
    // After the file is in place or removed.
    void leave();
    // Waits for a file being written, then lets no other begin.
    void cancel();

private:
    std::mutex m_mutex;
    std::condition_variable m_left;
    bool m_busy = false;
    bool m_cancelled = false;
};

}  // namespace varnock::capture
