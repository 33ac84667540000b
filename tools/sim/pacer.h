#pragma once
// Paces bytes like an 8N1 line at B baud: B / 10 bytes a second, counted on a
// monotonic clock (bytes sent <= elapsed x B / 10). Time is passed in, so the
// rule can be checked without waiting. Pure code, standard library only.
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace varnock::sim {

class Pacer {
public:
    using Clock = std::chrono::steady_clock;

    explicit Pacer(uint32_t baud);

    // Starts the schedule afresh: nothing may go before now. Used when the
    // line was idle on purpose (a gap between frames).
    void restart(Clock::time_point now);

    // Bytes that may go now. Time the writer could not use (a reader that
    // stopped) is not saved up beyond burst(): the line never catches up with
    // a rush.
    std::size_t allowance(Clock::time_point now);

    void sent(std::size_t bytes);

    // How long from now until allowance() reaches bytes (<= burst()).
    Clock::duration waitFor(std::size_t bytes, Clock::time_point now) const;

    // Bytes worth waking up for: about 10 ms of the line, 1..4096.
    std::size_t chunk() const { return m_chunk; }
    // Most bytes that may go at once: ten chunks, about 100 ms of the line,
    // enough to make up for a writer the system woke up late.
    std::size_t burst() const { return 10 * m_chunk; }

private:
    double m_bytesPerSecond;
    std::size_t m_chunk;
    Clock::time_point m_origin;
    uint64_t m_sent = 0;
};

}  // namespace varnock::sim
