#pragma once
// Frames on their way to disk, written by a thread of their own: a slow disk
// or a slow encoder (PNG) then does not keep the line from being read. A real
// serial port that is not read loses bytes once the kernel's buffer is full;
// the queue takes up the hiccups, and only a disk slower than the line for
// good makes the reader wait.
#include "tools/capture/frames.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace varnock::capture {

class FrameQueue {
public:
    // Holds up to maxBytes of pictures, and at least two.
    FrameQueue(FrameFiles& files, std::size_t maxBytes);
    ~FrameQueue();
    FrameQueue(const FrameQueue&) = delete;
    FrameQueue& operator=(const FrameQueue&) = delete;

    // Queues a copy of the picture, waiting while the queue is full. False
    // once a write has failed: nothing more is written.
    bool push(const std::vector<uint8_t>& picture);
    // Waits up to timeout for room for a picture of bytes: true when push()
    // would not wait (also after a failure, which push() reports).
    bool waitForRoom(std::size_t bytes, std::chrono::milliseconds timeout);

    // Waits until every queued picture is written, or a write failed; the
    // reason of that failure, empty when all went well.
    std::string finish();

    // At a stop: forgets the pictures still waiting (the one being written
    // goes on) and returns how many.
    uint64_t dropQueued();
    // A picture is being written or waits.
    bool busy();
    // At a second stop: see FrameFiles::cancel().
    void cancel() { m_files.cancel(); }

    // Pictures handed over so far, and those already on disk.
    uint64_t pushed() const { return m_pushed; }
    uint64_t written() const { return m_written.load(); }
    bool failed() const { return m_failed.load(); }

private:
    void run();

    FrameFiles& m_files;
    std::size_t m_maxBytes;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<uint8_t>> m_queue;
    std::vector<std::vector<uint8_t>> m_spare;  // written pictures' memory, for the next ones
    std::size_t m_queuedBytes = 0;
    bool m_closing = false;
    bool m_inHand = false;
    std::string m_error;
    uint64_t m_pushed = 0;
    std::atomic<uint64_t> m_written{0};
    std::atomic<bool> m_failed{false};
    std::thread m_thread;
};

}  // namespace varnock::capture
