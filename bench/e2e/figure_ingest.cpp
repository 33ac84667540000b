// Ingest: bytes a second the viewer takes into its receive buffer from the
// simulator at full speed, against a plain reader of the same output.
#include "bench/e2e/figures.h"

#include "tests/driver/dialog_driver.h"
#include "tests/driver/event_loop.h"
#include "core/frame_sizes.h"
#include "bench/e2e/plain_reader.h"
#include "tests/driver/proc_status.h"
#include "tests/driver/sim_child.h"
#include "bench/e2e/stats.h"
#include "bench/e2e/viewer_session.h"

#include <cstdio>

using namespace varnock::driver;

namespace {

constexpr int kCols = 640;
constexpr int kRows = 480;
// Each measured span follows this much uncounted running, in both rates, so start-up of the
// simulator and of the reading side stays out of the figures.
constexpr double kWarmUpSeconds = 0.5;

// Shared by both rates so that the two sides face the same stream; the viewer only appends its
// --link option.
QStringList simArguments()
{
    return {QStringLiteral("--max"), QStringLiteral("--cols"), QString::number(kCols), QStringLiteral("--rows"),
            QString::number(kRows), QStringLiteral("--protocol"), QStringLiteral("default"),
            QStringLiteral("--pattern"), QStringLiteral("moving")};
}

// Bytes a second, or a negative value on failure.
double baselineRate(double seconds)
{
    SimChild sim;
    QString error;
    if (!sim.start(simArguments(), &error)) {
        std::printf("  baseline: %s\n", qPrintable(error));
        return -1;
    }
    PlainReader reader(sim.path());
    if (!reader.isValid()) {
        std::printf("  baseline: cannot open %s\n", qPrintable(sim.path()));
        return -1;
    }
    // Warm-up and measured read get the same clear point, worked out from the size of one kCols x
    // kRows frame.
    const std::size_t clearAt = varnock::core::autoClearPoint(varnock::core::frameSize(0, kCols, kRows));
    reader.readFor(kWarmUpSeconds, clearAt);
    const int64_t start = steadyNowNs();
    const uint64_t bytes = reader.readFor(seconds, clearAt);
    // Divides by the time that really passed, since a read can overrun the seconds asked for:
    // 30,000,000 bytes in 1.5 s give 20,000,000 a second.
    return static_cast<double>(bytes) / (static_cast<double>(steadyNowNs() - start) / 1e9);
}

double viewerRate(double seconds)
{
    SimChild sim;
    QString error;
    if (!sim.start(simArguments() << QStringLiteral("--link") << QStringLiteral("com1"), &error)) {
        std::printf("  viewer: %s\n", qPrintable(error));
        return -1;
    }
    ViewerSetup setup;
    setup.cols = kCols;
    setup.rows = kRows;
    const auto dialog = openViewer(setup, &error);
    if (!dialog) {
        std::printf("  viewer: %s\n", qPrintable(error));
        return -1;
    }
    runEventLoopFor(static_cast<int>(kWarmUpSeconds * 1000));
    // The dialog's counters run from its construction, so they are noted after the warm-up and
    // subtracted later. The byte total survives buffer clears, which keeps the difference right
    // however often the buffer empties in between.
    const uint64_t before = dialog->bytesReceived();
    const uint64_t framesBefore = dialog->framesDrawn();
    const uint64_t updatesBefore = dialog->updates();
    const int64_t updateNsBefore = dialog->updateNs();
    const double cpu = processCpuSeconds();
    const int64_t start = steadyNowNs();
    runEventLoopFor(static_cast<int>(seconds * 1000));
    const double elapsed = static_cast<double>(steadyNowNs() - start) / 1e9;
    const uint64_t updates = dialog->updates() - updatesBefore;
    // The largest buffer covers the dialog's whole life, warm-up included, unlike the other
    // numbers here. No events run between taking the elapsed time and the return, so the byte
    // count read last still belongs to that time.
    std::printf("  viewer: %.0f draw requests served/s, %.2f ms per window update, %.0f %% of a core, largest buffer %u "
                "bytes\n",
                static_cast<double>(dialog->framesDrawn() - framesBefore) / elapsed,
                updates ? static_cast<double>(dialog->updateNs() - updateNsBefore) / 1e6 / updates : 0.0,
                (processCpuSeconds() - cpu) / elapsed * 100, dialog->largestBuffer());
    return static_cast<double>(dialog->bytesReceived() - before) / elapsed;
}

}  // namespace

bool measureIngest(const FigureOptions& options)
{
    std::printf("ingest: %d x %d default protocol, simulator at --max, %d rounds of %.1f s\n", kCols, kRows,
                options.rounds, options.ingestSeconds);
    std::vector<double> baseline;
    std::vector<double> viewer;
    for (int round = 0; round < options.rounds; ++round) {
        const double b = baselineRate(options.ingestSeconds);
        const double v = viewerRate(options.ingestSeconds);
        // The baseline is the divisor below, so zero is refused too; a viewer rate of zero passes
        // and gives a ratio of 0.
        if (b <= 0 || v < 0)
            return false;
        std::printf("  round %d: viewer %.2f MB/s, plain reader %.2f MB/s, ratio %.2f\n", round + 1, v / 1e6,
                    b / 1e6, v / b);
        baseline.push_back(b);
        viewer.push_back(v);
    }
    // The result is the ratio of the medians, not the median of the round ratios. Viewer rounds of
    // 80, 90 and 100 against 100, 100 and 125 give 90 / 100 = 0.90, though the middle round ratio
    // is 0.80.
    const double v = median(viewer);
    const double b = median(baseline);
    std::printf("ingest result: viewer %.2f MB/s, plain reader %.2f MB/s (medians), ratio %.2f (target >= 0.8)\n\n",
                v / 1e6, b / 1e6, v / b);
    return true;
}
