// Cost at line rate: CPU time of this process (the viewer; the simulator is
// another process) per wall-clock second while 160 x 120 frames stream at
// 192000 baud with the picture shown, against the same with the port closed.
// Each is the median of several rounds: on a shared or virtual machine a
// round now and then takes several times the CPU for no cause of its own.
#include "bench/e2e/figures.h"

#include "tests/driver/dialog_driver.h"
#include "tests/driver/event_loop.h"
#include "tests/driver/proc_status.h"
#include "tests/driver/sim_child.h"
#include "bench/e2e/stats.h"
#include "bench/e2e/viewer_session.h"

#include <cstdio>

using namespace varnock::driver;

namespace {

// Share of one core used over the next `seconds` of the event loop.
double coreShare(double seconds)
{
    const double cpu = processCpuSeconds();
    const int64_t start = steadyNowNs();
    runEventLoopFor(static_cast<int>(seconds * 1000));
    const double wall = static_cast<double>(steadyNowNs() - start) / 1e9;
    return (processCpuSeconds() - cpu) / wall;
}

// The median share over `rounds` consecutive spells; the spells' shares are printed.
double medianCoreShare(const char* label, int rounds, double seconds)
{
    std::vector<double> shares;
    for (int round = 0; round < rounds; ++round)
        shares.push_back(coreShare(seconds));
    std::printf("  %s, %% of a core per round:", label);
    for (const double share : shares)
        std::printf(" %.2f", share * 100);
    std::printf("\n");
    return median(shares);
}

}  // namespace

bool measureCost(const FigureOptions& options)
{
    SimChild sim;
    QString error;
    const QStringList arguments = {QStringLiteral("--baud"), QStringLiteral("192000"), QStringLiteral("--protocol"),
                                   QStringLiteral("default"), QStringLiteral("--pattern"), QStringLiteral("moving"),
                                   QStringLiteral("--link"), QStringLiteral("com1")};
    if (!sim.start(arguments, &error)) {
        std::printf("cost: %s\n", qPrintable(error));
        return false;
    }
    ViewerSetup setup;  // 160 x 120, default protocol
    const auto dialog = openViewer(setup, &error);
    if (!dialog) {
        std::printf("cost: %s\n", qPrintable(error));
        return false;
    }
    std::printf("cost: 160 x 120 default protocol at 192000 baud, picture shown, %d rounds of %.0f s streaming, "
                "then of %.0f s idle\n",
                options.rounds, options.costSeconds, options.costSeconds);
    runEventLoopFor(1000);
    const uint64_t bytes = dialog->bytesReceived();
    const uint64_t frames = dialog->framesDrawn();
    const uint64_t updates = dialog->updates();
    const int64_t updateNs = dialog->updateNs();
    const int64_t start = steadyNowNs();
    const double streaming = medianCoreShare("streaming", options.rounds, options.costSeconds);
    const double seconds = static_cast<double>(steadyNowNs() - start) / 1e9;
    const double byteRate = static_cast<double>(dialog->bytesReceived() - bytes) / seconds;
    const double drawRate = static_cast<double>(dialog->framesDrawn() - frames) / seconds;
    const uint64_t updateCount = dialog->updates() - updates;
    const double updateMs =
        updateCount ? static_cast<double>(dialog->updateNs() - updateNs) / 1e6 / static_cast<double>(updateCount) : 0;

    if (!DialogDriver(*dialog).closePort()) {
        std::printf("cost: the port did not close\n");
        return false;
    }
    runEventLoopFor(1000);
    const double idle = medianCoreShare("idle", options.rounds, options.costSeconds);

    std::printf("  streaming: %.0f bytes/s received, %.1f draw requests served/s, %.2f ms per window update\n", byteRate,
                drawRate, updateMs);
    std::printf("cost result (medians): %.2f %% of a core streaming, %.2f %% idle (port closed), ratio %.1f, "
                "streaming adds %.2f %% (target < 2 %%)\n\n",
                streaming * 100, idle * 100, idle > 0 ? streaming / idle : 0.0, (streaming - idle) * 100);
    return true;
}
