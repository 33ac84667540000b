#include "tools/sim/pacer.h"

#include <gtest/gtest.h>

namespace varnock::sim {
namespace {

using namespace std::chrono_literals;
using Clock = Pacer::Clock;

TEST(SimPacer, AllowsTenthOfTheBaudEachSecond)
{
    const Clock::time_point t0{};
    Pacer pacer(9600);  // 960 bytes a second, chunks of 9
    ASSERT_EQ(pacer.chunk(), 9u);
    ASSERT_EQ(pacer.burst(), 90u);
    pacer.restart(t0);
    EXPECT_EQ(pacer.allowance(t0), 0u);
    // Taking each allowance as it comes adds up to exactly 960 over a second.
    std::size_t total = 0;
    for (auto t = t0 + 1ms; t <= t0 + 1s; t += 1ms) {
        const std::size_t n = pacer.allowance(t);
        pacer.sent(n);
        total += n;
    }
    EXPECT_EQ(total, 960u);
    EXPECT_EQ(pacer.allowance(t0 + 1s), 0u);
}

TEST(SimPacer, WaitForReachesTheWantedBytes)
{
    const Clock::time_point t0{};
    for (uint32_t baud : {50u, 2400u, 9600u, 115200u, 192000u, 4000000u}) {
        SCOPED_TRACE(baud);
        Pacer pacer(baud);
        pacer.restart(t0);
        auto now = t0;
        std::size_t total = 0;
        for (int i = 0; i < 20; ++i) {
            const std::size_t want = pacer.chunk();
            const auto wait = pacer.waitFor(want, now);
            EXPECT_GT(wait, Clock::duration::zero());
            EXPECT_LT(pacer.allowance(now + wait - 2us), want) << "not due before the wait ends";
            now += wait;
            const std::size_t got = pacer.allowance(now);
            EXPECT_GE(got, want);
            pacer.sent(got);
            total += got;
        }
        // Bytes sent never run ahead of elapsed x B / 10.
        EXPECT_LE(static_cast<double>(total), std::chrono::duration<double>(now - t0).count() * baud / 10.0 + 1e-9);
    }
}

TEST(SimPacer, IdleTimeIsNotSavedUp)
{
    const Clock::time_point t0{};
    Pacer pacer(115200);  // 11520 bytes a second, chunks of 115
    pacer.restart(t0);
    // A reader that stopped for ten seconds gets one burst, not 115200 bytes.
    EXPECT_EQ(pacer.allowance(t0 + 10s), pacer.burst());
    pacer.sent(pacer.burst());
    EXPECT_EQ(pacer.allowance(t0 + 10s), 0u);
    // From there on, the ordinary rate again: 10 ms give 115 or 116 bytes.
    const std::size_t tenMs = pacer.allowance(t0 + 10s + 10ms);
    EXPECT_GE(tenMs, 115u);
    EXPECT_LE(tenMs, 116u);
    pacer.sent(tenMs);
    EXPECT_EQ(pacer.allowance(t0 + 10s + 10ms), 0u);
}

TEST(SimPacer, RestartForgetsCredit)
{
    const Clock::time_point t0{};
    Pacer pacer(9600);
    pacer.restart(t0);
    EXPECT_EQ(pacer.allowance(t0 + 20ms), 19u);
    pacer.restart(t0 + 20ms);
    EXPECT_EQ(pacer.allowance(t0 + 20ms), 0u);
    EXPECT_EQ(pacer.allowance(t0 + 30ms), 9u);
}

}  // namespace
}  // namespace varnock::sim
