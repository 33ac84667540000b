// Latency: from the last byte of a frame written to the end of the window
// update that shows it, against the moment a plain reader has the same bytes.
// This process plays the device, so both ends read one clock.
#include "bench/e2e/figures.h"

#include "tests/driver/dialog_driver.h"
#include "tests/driver/event_loop.h"
#include "core/frame_sizes.h"
#include "bench/e2e/plain_reader.h"
#include "tests/driver/pty.h"
#include "bench/e2e/stats.h"
#include "bench/e2e/viewer_session.h"

#include <cstdio>
#include <future>

using namespace varnock::driver;

namespace {

constexpr int kCols = 160;
constexpr int kRows = 120;
// These frames are sent and awaited like the rest, and a failure in one ends the case, but their
// times are not kept.
constexpr int kWarmUpFrames = 3;
// Applies to each frame, so it must exceed the time the line needs: at ten bits a byte, 19200
// bytes take about 1.7 s at 115200 baud.
constexpr int kTimeoutMs = 10000;

std::vector<uint8_t> testFrame()
{
    std::vector<uint8_t> frame(static_cast<std::size_t>(kCols) * kRows);
    // Column plus row, wrapped to 8 bits: the last byte, column 159 of row 119, is 278 - 256 = 22.
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(i % kCols + i / kCols);
    return frame;
}

// Milliseconds per frame, empty on failure.
std::vector<double> viewerLatencies(PseudoTerminal& line, uint32_t baud, int frames)
{
    ViewerSetup setup;
    setup.cols = kCols;
    setup.rows = kRows;
    // Zero stands for unpaced writing, but the dialog still has to be given a rate to choose.
    setup.baud = baud == 0 ? QStringLiteral("192000") : QString::number(baud);
    setup.show = false;  // the frame threshold raises the draw request by itself
    QString error;
    const auto dialog = openViewer(setup, &error);
    if (!dialog) {
        std::printf("  viewer: %s\n", qPrintable(error));
        return {};
    }
    DialogDriver driver(*dialog);
    const std::vector<uint8_t> frame = testFrame();
    int64_t shownAt = -1;
    // Keeps only the first showing after a reset to -1, so later repaints of the same frame don't
    // lengthen the time. It runs inside the event loop on this thread, so shownAt needs no lock.
    dialog->onFrameShown = [&](int64_t ns) {
        if (shownAt < 0)
            shownAt = ns;
    };
    std::vector<double> latencies;
    for (int i = 0; i < kWarmUpFrames + frames; ++i) {
        // An empty buffer, and its repaint done, before the frame starts.
        driver.click("IDC_BTN_CLEAR");
        // Has to come before events run again: with a last count of 19200 left over, a receive
        // that leaves 100 bytes would add 100 - 19200, wrapped as unsigned, to the byte total.
        dialog->noteCleared();
        runEventLoopFor(20);
        // Reset only after the clear's own repaint has had its 20 ms, as that could set shownAt
        // too, and before the writer starts, so that this frame's showing is not lost.
        shownAt = -1;
        // The write needs its own thread because this one must keep the event loop turning to
        // receive. A deferred launch would never report ready to the zero-second poll below.
        auto written = std::async(std::launch::async, [&] { return line.sendPaced(frame, baud); });
        const bool shown = processEventsUntil(
            [&] {
                return shownAt >= 0
                    && written.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            },
            kTimeoutMs);
        // Blocks until the writer is done, even after a timeout, so the thread never outlives the
        // frame it reads.
        const int64_t lastByte = written.get();
        if (!shown || lastByte < 0) {
            std::printf("  viewer: frame %d %s\n", i, lastByte < 0 ? "could not be written" : "was not shown");
            return {};
        }
        if (i >= kWarmUpFrames)
            latencies.push_back(static_cast<double>(shownAt - lastByte) / 1e6);
    }
    // The plain reader opens the same line next, and two open readers would split the bytes
    // between them.
    DialogDriver(*dialog).closePort();
    return latencies;
}

std::vector<double> readerLatencies(PseudoTerminal& line, uint32_t baud, int frames)
{
    PlainReader reader(line.slavePath());
    if (!reader.isValid()) {
        std::printf("  plain reader: cannot open %s\n", qPrintable(line.slavePath()));
        return {};
    }
    const std::vector<uint8_t> frame = testFrame();
    std::vector<double> latencies;
    for (int i = 0; i < kWarmUpFrames + frames; ++i) {
        // Leftover bytes would count towards the next frame and end its read early, so they go
        // before the writer starts.
        reader.drain();
        auto written = std::async(std::launch::async, [&] { return line.sendPaced(frame, baud); });
        const int64_t readAt = reader.readCount(frame.size(), kTimeoutMs);
        const int64_t lastByte = written.get();
        if (readAt < 0 || lastByte < 0) {
            std::printf("  plain reader: frame %d did not arrive\n", i);
            return {};
        }
        if (i >= kWarmUpFrames)
            latencies.push_back(static_cast<double>(readAt - lastByte) / 1e6);
    }
    return latencies;
}

}  // namespace

bool measureLatency(const FigureOptions& options)
{
    PseudoTerminal line;
    if (!line.isValid() || !line.linkAs(1)) {
        std::printf("latency: no pseudo-terminal\n");
        return false;
    }
    std::printf("latency: %d x %d default protocol, %d frames per case, last byte written -> frame on screen\n",
                kCols, kRows, options.latencyFrames);
    for (const uint32_t baud : {0u, 115200u}) {
        const QString rate = baud == 0 ? QStringLiteral("--max") : QStringLiteral("%1 baud").arg(baud);
        const std::vector<double> viewer = viewerLatencies(line, baud, options.latencyFrames);
        const std::vector<double> reader = readerLatencies(line, baud, options.latencyFrames);
        // An empty list marks a failed run, so the medians below always have values.
        if (viewer.empty() || reader.empty())
            return false;
        const double vMedian = median(viewer);
        const double rMedian = median(reader);
        // A reader median of zero or less prints a ratio of 0.0 instead of dividing. The target is
        // only printed; missing it does not change the return value.
        std::printf("latency result (%s): viewer median %.3f ms, p95 %.3f ms; plain reader median %.3f ms, "
                    "p95 %.3f ms; median ratio %.1f%s\n",
                    qPrintable(rate), vMedian, quantile(viewer, 0.95), rMedian, quantile(reader, 0.95),
                    rMedian > 0 ? vMedian / rMedian : 0.0, baud == 0 ? " (target: viewer median < 5 ms)" : "");
    }
    std::printf("\n");
    return true;
}
