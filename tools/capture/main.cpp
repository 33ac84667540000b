// varnock-capture: records the frames and the raw bytes a device sends to the
// Varnock viewer, without a window.
#include "tools/capture/detect_run.h"
#include "tools/capture/file.h"
#include "tools/capture/frames.h"
#include "tools/capture/line.h"
#include "tools/capture/options.h"
#include "tools/capture/run.h"
#include "serial/port_map.h"
#include "serial/port_probe.h"
#include "tools/common/arguments.h"
#include "tools/common/console.h"
#include "tools/common/stop_signals.h"
#include "tools/common/tool_main.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>
#include <variant>


using namespace varnock::capture;

namespace {

using varnock::common::kExitUsage;

int failWith(const std::string& message)
{
    return varnock::common::failWith("varnock-capture", message);
}

// "varnock-sim --link com7 & varnock-capture --port COM7" starts both at
// once: a port that has no device yet is looked for again for a short
// while, the ports folder read afresh each time. Empty when it never came.
std::string portDevice(int port)
{
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    for (;;) {
        const std::string device = varnock::serial::PortMap().devicePath(port).toStdString();
        if (!device.empty() || std::chrono::steady_clock::now() >= deadline)
            return device;
        std::this_thread::sleep_for(50ms);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Blocked from the start, so a stop that comes early is kept until the loop looks.
    const varnock::common::StopSignals stops;
    failWritesPastTheSizeLimit();

    const auto parsed = parseCaptureOptions(varnock::common::programArguments(argc, argv));
    const auto* usageError = std::get_if<std::string>(&parsed);
    const CaptureOptions* given = std::get_if<CaptureOptions>(&parsed);
    if (const auto status = varnock::common::answerOpening(
            {"varnock-capture", usageError, given && given->help, given && given->version, captureUsage}))
        return *status;
    const CaptureOptions& options = *given;
    if (const std::string clash = rawOverwrittenByAFrame(options); !clash.empty())
        return varnock::common::failWith("varnock-capture", clash, kExitUsage);
    if (options.detect && !options.replay.empty())
        return detectInRecording(options);

    // For the serial port and the image writer; no event loop ever runs.
    QCoreApplication app(argc, argv);

    std::string device = options.device;
    if (options.port != 0) {
        // The port map of the viewer, as it stands now (or in a moment); a
        // number above its COM15 (Windows only) is the system's own port.
        device = options.port > varnock::serial::PortMap::kLastPort
            ? varnock::common::devicePathAsGiven("COM" + std::to_string(options.port))
            : portDevice(options.port);
        if (device.empty())
            return failWith("COM" + std::to_string(options.port) + " has no device (varnock-ports lists the ports)");
    }

    // QSerialPort takes a lock file of another form (a dialer's, say) for stale and removes it.
    if (varnock::serial::heldByLockFile(QString::fromStdString(device)))
        return failWith(device + " is in use: its lock file names a running process");

    // The line first: a recording given by --raw is not emptied for a port that cannot be opened.
    CaptureLine line;
    if (const std::string error = line.open(device, options.baud); !error.empty())
        return failWith(error);

    // Folders are made only for a run that starts: they go again when the
    // recording cannot be opened.
    std::unique_ptr<FrameFiles> frames;
    if (options.writesFrames()) {
        frames = std::make_unique<FrameFiles>(options.outDir, options.format, options.frame(), options.colormap,
                                              options.range);
        if (const std::string error = frames->prepare(); !error.empty())
            return failWith(error);
    }
    std::unique_ptr<RawRecording> raw;
    if (!options.raw.empty()) {
        raw = std::make_unique<RawRecording>();
        if (const std::string error = raw->open(options.raw); !error.empty()) {
            if (frames)
                frames->undoPrepare();
            return failWith(error);
        }
    }
    if (frames) {
        if (const int removed = frames->removeUnfinished(); removed > 0)
            std::cerr << "varnock-capture: removed " << removed << " unfinished frame file"
                      << (removed == 1 ? "" : "s") << " of a run that was killed from " << options.outDir << '\n';
    }

    if (options.detect)
        return detectOnLine(options, line.handle(), device, stops, raw.get());

    CaptureReport report;
    const CaptureEnd end =
        runCapture(options, line.handle(), device, stops, frames.get(), raw.get(),
                   varnock::common::standardErrorIsTerminal(), &report);
    const std::string summary = summaryLine(report.tally, report.seconds);
    if (end == CaptureEnd::Failed)
        return failWith(report.error + "; " + summary);
    std::cerr << "varnock-capture: " << summary << '\n';
    return 0;
}
