// Memory: peak resident memory while the simulator streams 160 x 120 frames at
// full speed (or at a line rate), against the resident memory of the same
// dialog idle.
#include "bench/e2e/figures.h"

#include "tests/driver/dialog_driver.h"
#include "tests/driver/event_loop.h"
#include "core/frame_sizes.h"
#include "tests/driver/proc_status.h"
#include "tests/driver/sim_child.h"
#include "bench/e2e/viewer_session.h"

#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace varnock::driver;

// Takes the idle figure from a dialog whose port is still closed, then opens the port, waits for a
// first row, presses show and lets the stream run while two timers sample resident memory. The
// timers fire from the same event loop that drives the dialog, so sampling happens only while
// runEventLoopFor() runs. The order matters: idle is read before any stream byte can arrive, and
// the kernel's peak is reset right after it, so that start-up does not count as growth. Any set-up
// failure prints its reason and returns false without a result line.
bool measureMemory(const FigureOptions& options)
{
    SimChild sim;
    QString error;
    QStringList arguments = {QStringLiteral("--protocol"), QStringLiteral("default"), QStringLiteral("--pattern"),
                             QStringLiteral("moving"), QStringLiteral("--link"), QStringLiteral("com1")};
    arguments += options.memoryBaud > 0 ? QStringList{QStringLiteral("--baud"), QString::number(options.memoryBaud)}
                                        : QStringList{QStringLiteral("--max")};
    if (!sim.start(arguments, &error)) {
        std::printf("memory: %s\n", qPrintable(error));
        return false;
    }
    ViewerSetup setup;  // the defaults: 160 x 120, default protocol
    setup.openPort = false;
    const auto dialog = openViewer(setup, &error);
    if (!dialog) {
        std::printf("memory: %s\n", qPrintable(error));
        return false;
    }
    runEventLoopFor(1500);
    const long idle = residentKiB();
    const bool peakReset = resetPeakResident();

    DialogDriver driver(*dialog);
    // Show needs at least one full row in m_nRxCount, otherwise the dialog answers with a message
    // box instead of drawing. The conditions run left to right, so the click comes only after the
    // row, or not at all once 10 s have passed.
    if (!driver.openPort(setup.port, setup.baud)
        || !processEventsUntil([&] { return dialog->m_nRxCount >= varnock::core::rowSize(setup.cols); }, 10000) || !driver.click("IDC_BTN_SHOW")) {
        std::printf("memory: %s\n", qPrintable(driver.error()));
        return false;
    }
    const QString rate =
        options.memoryBaud > 0 ? QStringLiteral("%1 baud").arg(options.memoryBaud) : QStringLiteral("--max");
    std::printf("memory: 160 x 120 default protocol, simulator at %s, %.0f s\n", qPrintable(rate),
                options.memorySeconds);
    // Seeded before the timers start, so a run shorter than one sampling period still has a
    // figure.
    long sampled = residentKiB();
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { sampled = std::max(sampled, residentKiB()); });
    sampler.start(50);
    // The resident figure now and then: a leak shows as a climb, the
    // buffer's swing as a plateau.
    QString series;
    QTimer reporter;
    int reported = 0;
    QObject::connect(&reporter, &QTimer::timeout, [&] {
        const long now = residentKiB();
        sampled = std::max(sampled, now);
        // The label is the firing count times the 10 s period, so the third firing reads 30 s. The
        // factor must follow the interval given to start() below.
        series += QStringLiteral(" %1 s: %2;").arg(++reported * 10).arg(now);
    });
    reporter.start(10000);
    // Bytes that came during the wait for the first row are subtracted later, which keeps the
    // received figure to the timed stretch.
    const uint64_t bytes = dialog->bytesReceived();
    runEventLoopFor(static_cast<int>(options.memorySeconds * 1000));
    sampler.stop();
    reporter.stop();
    if (!series.isEmpty())
        std::printf("  resident KiB after%s\n", qPrintable(series.chopped(1)));
    // The kernel moves VmHWM up only when pages leave, so it can trail VmRSS:
    // take whichever is higher.
    const long peak = std::max(sampled, peakReset ? peakResidentKiB() : 0L);
    // Kept as a double so that buffer size and growth divide into fractions of a frame.
    const double frame = varnock::core::frameSize(0, setup.cols, setup.rows);

    std::printf("  %.1f MB received, %llu frames drawn, largest receive buffer %u bytes (%.1f frames)\n",
                static_cast<double>(dialog->bytesReceived() - bytes) / 1e6,
                static_cast<unsigned long long>(dialog->framesDrawn()), dialog->largestBuffer(),
                dialog->largestBuffer() / frame);
    std::printf("memory result: idle %ld KiB, peak %ld KiB%s, growth %ld KiB = %.1f frames of %.0f bytes, "
                "ratio peak/idle %.3f\n\n",
                idle, peak, peakReset ? " (VmHWM and samples)" : " (samples every 50 ms)", peak - idle,
                static_cast<double>(peak - idle) * 1024 / frame, frame, static_cast<double>(peak) / idle);
    return true;
}
