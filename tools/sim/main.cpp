// varnock-sim: plays the device that sends grey frames to the Varnock viewer.
#include "tools/sim/device.h"
#include "tools/sim/frames.h"
#include "tools/sim/image.h"
#include "tools/sim/link.h"
#include "tools/sim/options.h"
#include "tools/sim/pty.h"
#include "tools/sim/replay.h"
#include "tools/sim/run.h"
#include "tools/sim/system_modes.h"
#include "tools/common/arguments.h"
#include "tools/common/stop_signals.h"
#include "tools/common/tool_main.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <variant>

using namespace varnock::sim;

namespace {

using varnock::common::kExitFailed;
using varnock::common::kExitUsage;

int failWith(const std::string& message, int code)
{
    return varnock::common::failWith("varnock-sim", message, code);
}

}  // namespace

int main(int argc, char** argv)
{
    // Blocked from the start, so a stop that comes early is kept until the loop looks.
    const varnock::common::StopSignals stops;

    const auto parsed = parseSimOptions(varnock::common::programArguments(argc, argv));
    const auto* usageError = std::get_if<std::string>(&parsed);
    const SimOptions* given = std::get_if<SimOptions>(&parsed);
    // What this system lacks is refused as a bad option is, unless --help or --version answers.
    std::string unavailable;
    if (given && !given->help && !given->version)
        unavailable = modeUnavailable(*given);
    if (!unavailable.empty())
        usageError = &unavailable;
    if (const auto status = varnock::common::answerOpening(
            {"varnock-sim", usageError, given && given->help, given && given->version, simUsage}))
        return *status;
    const SimOptions& options = *given;

    // For the image plugins and the serial port; no event loop ever runs.
    QCoreApplication app(argc, argv);

    ReplayFile recording;
    if (!options.replay.empty()) {
        if (const std::string refused = replaySourceThatCouldHang(options.replay); !refused.empty())
            return failWith(refused, kExitUsage);
        if (const std::string refused = recording.open(options.replay, options.loop); !refused.empty())
            return failWith(refused, kExitFailed);
    }
    varnock::core::Picture image;
    if (!options.image.empty()) {
        QString error;
        auto picture = loadFramePicture(QString::fromStdString(options.image), options.frame(), &error);
        if (!picture)
            return failWith(error.toStdString(), kExitFailed);
        image = std::move(*picture);
    }
    FrameSource frames(options, std::move(image));

    std::string error;
    std::unique_ptr<SimOutput> output;
    PortLink link;
    if (options.device.empty()) {
        auto pty = std::make_unique<SimPty>();
        if (!pty->open(&error))
            return failWith(error, kExitFailed);
        if (options.link != 0 && !link.create(options.link, pty->path(), &error))
            return failWith(error, kExitFailed);
        output = std::move(pty);
    } else {
        auto device = std::make_unique<SimDevice>();
        if (!device->open(options.device, options.baud, &error))
            return failWith(error, kExitFailed);
        output = std::move(device);
    }

    // The first line is the path to read from; a test or a script waits for it.
    std::printf("%s\n", output->path().c_str());
    std::fflush(stdout);

    const RunResult result = options.replay.empty() ? runSimulator(options, frames, *output, stops, &error)
                                                    : runReplay(options, recording, *output, stops, &error);
    link.remove();
    output.reset();
    if (result == RunResult::Failed)
        return failWith(error, kExitFailed);
    return 0;
}
