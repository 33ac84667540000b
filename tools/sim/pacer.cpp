#include "tools/sim/pacer.h"

#include <algorithm>
#include <cmath>

namespace varnock::sim {
namespace {

using Seconds = std::chrono::duration<double>;

}  // namespace

Pacer::Pacer(uint32_t baud)
    : m_bytesPerSecond(std::max<uint32_t>(baud, 1) / 10.0)
    , m_chunk(std::clamp<std::size_t>(static_cast<std::size_t>(m_bytesPerSecond / 100), 1, 4096))
{
}

void Pacer::restart(Clock::time_point now)
{
    m_origin = now;
    m_sent = 0;
}

std::size_t Pacer::allowance(Clock::time_point now)
{
    const double due = std::floor(Seconds(now - m_origin).count() * m_bytesPerSecond);
    const double credit = due - static_cast<double>(m_sent);
    if (credit <= 0)
        return 0;
    if (credit > static_cast<double>(burst())) {
        // Forget the unused time: the schedule starts so that exactly a burst is due now.
        m_origin = now - std::chrono::ceil<Clock::duration>(Seconds(burst() / m_bytesPerSecond));
        m_sent = 0;
        return burst();
    }
    return static_cast<std::size_t>(credit);
}

void Pacer::sent(std::size_t bytes)
{
    m_sent += bytes;
}

Pacer::Clock::duration Pacer::waitFor(std::size_t bytes, Clock::time_point now) const
{
    const Seconds dueAt((static_cast<double>(m_sent) + static_cast<double>(bytes)) / m_bytesPerSecond);
    // A microsecond more, so that rounding never wakes the writer a hair too early.
    const auto at = m_origin + std::chrono::ceil<Clock::duration>(dueAt) + std::chrono::microseconds(1);
    return at > now ? at - now : Clock::duration::zero();
}

}  // namespace varnock::sim
