/*
 * Feeds batches of bytes through applyReceivedBytes() and checks what it leaves behind. Dlg stands
 * in for the dialog: it owns the buffer, the byte count and the repaint request, and passes them
 * in as a ReceiverState, so the tests read the outcome from its fields after each call. A table
 * covers when a frame's worth of bytes raises the request, and two more tests cover withdrawing a
 * request and keeping the bytes in order.
 */
#include "core/receive_step.h"

#include <gtest/gtest.h>

#include <numeric>

namespace varnock::core {
namespace {

struct Dlg {
    std::vector<uint8_t> data;
    uint32_t count = 0;
    int32_t ready = 0;
    int32_t protocol = 0, cols = 160, rows = 120;

    // The state is built anew for each call from this object's own fields, so successive calls add
    // to the same buffer and count.
    bool receive(const std::vector<uint8_t>& bytes)
    {
        return applyReceivedBytes(bytes.data(), bytes.size(), protocol, cols, rows, ReceiverState{data, count, ready});
    }
    bool receiveN(std::size_t n) { return receive(std::vector<uint8_t>(n, 7)); }
};

// Each row: settings, bytes already held, batch size, then the request and
// whether a repaint is asked for.
struct ThresholdCase {
    const char* name;
    int32_t protocol, cols, rows;
    uint32_t before, batch;
    int32_t ready;
    bool repaint;
};

TEST(ReceiveStep, FrameThresholdByProtocol)
{
    // At 160 by 120 the default threshold is 160 * 120 = 19200 bytes, so 19000 held plus 1000 more
    // crosses it. Protocol 1 needs two extra bytes per row: 120 * 162 = 19440, which 120 * 161 =
    // 19320 does not reach.
    const ThresholdCase cases[] = {
        {"default, one short", 0, 160, 120, 0, 160 * 120 - 1, 0, false},
        {"default, exactly a frame", 0, 160, 120, 0, 160 * 120, 1, true},
        {"default, batch crossing", 0, 160, 120, 19000, 1000, 1, true},
        {"custom, one flag per row is not enough", 1, 160, 120, 0, 120 * 161, 0, false},
        {"custom, two bytes per row", 1, 160, 120, 0, 120 * 162, 1, true},
        {"after the threshold every event raises", 0, 160, 120, 19200, 1, 1, true},
        {"empty batch at the threshold", 0, 160, 120, 19200, 0, 1, true},
        {"empty batch below it", 0, 160, 120, 10, 0, 0, false},
        {"N = 0 gives T = 0", 1, 160, 0, 0, 0, 1, true},
        {"M = 0 default gives T = 0", 0, 0, 120, 0, 1, 1, true},
        {"negative M: huge threshold", 0, -1, 120, 0, 50000, 0, false},
        {"other protocol: never", 2, 160, 120, 0, 40000, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dlg d;
        d.protocol = c.protocol;
        d.cols = c.cols;
        d.rows = c.rows;
        // Buffer and count must start equal, since the checks below expect them to grow together.
        d.data.assign(c.before, 1);
        d.count = c.before;
        EXPECT_EQ(d.receiveN(c.batch), c.repaint);
        EXPECT_EQ(d.ready, c.ready);
        EXPECT_EQ(d.count, c.before + c.batch);
        EXPECT_EQ(d.data.size(), d.count);
    }
}

TEST(ReceiveStep, PendingRequestWithdrawnBelowThreshold)
{
    Dlg d;
    d.ready = 1;  // raised by the show command
    EXPECT_FALSE(d.receiveN(160));
    EXPECT_EQ(d.ready, 0);
}

TEST(ReceiveStep, BytesKeptUnchangedInArrivalOrder)
{
    Dlg d;
    std::vector<uint8_t> all(600);
    std::iota(all.begin(), all.end(), 0);  // wraps through 0..255
    all[3] = 0;
    all[4] = 255;
    std::size_t at = 0;
    // The lengths add up to 600, so the batches use up the whole sequence. They include an empty
    // batch and one longer than the 256 byte values.
    for (std::size_t len : {1, 0, 254, 45, 300}) {
        d.receive(std::vector<uint8_t>(all.begin() + at, all.begin() + at + len));
        at += len;
    }
    EXPECT_EQ(d.data, all);
    EXPECT_EQ(d.count, 600u);
}

}  // namespace
}  // namespace varnock::core
