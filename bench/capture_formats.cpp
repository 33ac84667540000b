/*
 * Checks for each pixel format whether the recorder keeps every frame of a paced stream. The
 * simulator sends a fixed number of frames, the recorder is told to stop at that number, and the
 * files in a fresh folder are then counted. Formats with a single channel go through twice, once
 * plain and once in false colour, each time with a new simulator. Lost frames show up in the
 * printed report, while the return value tells whether the programs themselves worked.
 */
#include "bench/capture_formats.h"

#include "bench/child_cpu.h"
#include "core/pixel_formats.h"
#include "tests/driver/sim_child.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace varnock::bench {
namespace {

constexpr int kCols = 160;
constexpr int kRows = 120;

// One way of recording: the label for the report and the options added to the recorder's command
// line.
struct Output {
    const char* name;
    QStringList arguments;
};

// PNG (the default) for every format; single-channel pixels also as false
// colour, which turns each frame into RGB before the encoder: the most work a
// frame of theirs can ask for. Colour frames are RGB PNG already.
std::vector<Output> outputsFor(const core::PixelFormatInfo& info)
{
    std::vector<Output> outputs{{"png", {QStringLiteral("--format"), QStringLiteral("png")}}};
    if (info.kind != core::PictureKind::Rgb)
        outputs.push_back({"png iron auto",
                           {QStringLiteral("--format"), QStringLiteral("png"), QStringLiteral("--colormap"),
                            QStringLiteral("iron"), QStringLiteral("--range"), QStringLiteral("auto")}});
    return outputs;
}

// The recorder's summary after its counts: resyncs, dropped bytes, frames
// dropped at the stop, line errors.
QString summaryTail(const QString& summary)
{
    // Takes what follows "), " up to the end of its line; the multiline option lets $ match there
    // even when more lines follow. A summary of another form is shown whole.
    static const QRegularExpression tail(QStringLiteral("\\), (.*)$"), QRegularExpression::MultilineOption);
    const auto match = tail.match(summary.trimmed());
    return match.hasMatch() ? match.captured(1) : summary.trimmed();
}

}  // namespace

bool measureFormatsAtLineRate(int baud, const QString& protocol, int lineSeconds, const QString& outRoot)
{
    std::printf("every format at %d baud: %d x %d %s protocol, simulator paced, about %d s each\n", baud, kCols, kRows,
                qPrintable(protocol), lineSeconds);
    std::size_t count = 0;
    const core::PixelFormatInfo* formats = core::pixelFormatTable(&count);
    // Gathers losses over all formats and outputs; one short run makes the closing line say so.
    bool allKept = true;
    for (std::size_t f = 0; f < count; ++f) {
        const core::PixelFormatInfo& info = formats[f];
        // The custom protocol sends a flag before each row.
        const int frameBytes = kCols * kRows * info.bytesPerPixel + (protocol == QLatin1String("custom") ? kRows : 0);
        // A byte takes ten bits on the line. At 921600 baud a one-byte format in the default
        // protocol has 19200 bytes a frame, so 4.8 frames a second; the custom protocol's 120
        // flags make that 19320 bytes and about 4.77.
        const double perSecond = baud / 10.0 / frameBytes;
        // At 4.8 frames a second, 20 s give 96 frames, and 4.77 give 95 as the fraction is cut
        // off. Slow lines or short runs still send 10, so the run may then last longer than
        // lineSeconds.
        const int sent = std::max(10, static_cast<int>(perSecond * lineSeconds));
        // Goes to both programs, so that they agree on the frame.
        const QStringList frame{QStringLiteral("--cols"),     QString::number(kCols), QStringLiteral("--rows"),
                                QString::number(kRows),       QStringLiteral("--protocol"), protocol,
                                QStringLiteral("--pixels"),   QString::fromLatin1(info.word)};
        for (const Output& output : outputsFor(info)) {
            driver::SimChild sim;
            QString error;
            if (!sim.start(frame
                               + QStringList{QStringLiteral("--pattern"), QStringLiteral("moving"),
                                             QStringLiteral("--baud"), QString::number(baud),
                                             QStringLiteral("--frames"), QString::number(sent)},
                           &error)) {
                std::printf("  %s\n", qPrintable(error));
                return false;
            }
            QTemporaryDir out(outRoot + QStringLiteral("/capture-bench-XXXXXX"));
            // It stops at the last frame sent, or well after the line would
            // have carried them all when some were lost.
            const int limit = static_cast<int>(sent / perSecond) + 10;
            QProcess capture;
            // Counts children already waited for, so the recorder's share appears once
            // waitForFinished has returned.
            const double cpuBefore = childCpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            capture.start(QStringLiteral(VARNOCK_CAPTURE_PATH),
                          QStringList{QStringLiteral("--device"), sim.path(), QStringLiteral("--out"), out.path(),
                                      QStringLiteral("--frames"), QString::number(sent), QStringLiteral("--seconds"),
                                      QString::number(limit)}
                              + frame + output.arguments);
            // For 96 frames at 4.8 a second the recorder's limit is 20 + 10 = 30 s, and this wait
            // gives up after 90 s.
            if (!capture.waitForFinished((limit + 60) * 1000) || capture.exitCode() != 0) {
                std::printf("  varnock-capture failed: %s\n", capture.readAllStandardError().constData());
                return false;
            }
            // Wall time as seen from here, with the recorder's start-up and its last writes
            // included.
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const double cpuShare = (childCpuSeconds() - cpuBefore) / seconds;
            const QString summary = QString::fromLocal8Bit(capture.readAllStandardError());
            // The recorder writes one file a frame, so the number of files is compared with the
            // number sent, independently of what its summary claims.
            const auto written = QDir(out.path()).entryList(QDir::Files).size();
            allKept = allKept && written == sent;
            std::printf("  %-11s %-14s sent %3d, written %3d (%s) in %.1f s, %.2f %% of a core: %s\n", info.word,
                        output.name, sent, static_cast<int>(written), written == sent ? "all" : "LOST", seconds,
                        cpuShare * 100, qPrintable(summaryTail(summary)));
            std::fflush(stdout);
        }
    }
    std::printf("%s\n\n", allKept ? "every frame sent was written" : "FRAMES WERE LOST");
    // Reached when every program ran to its end, whether or not frames were lost.
    return true;
}

}  // namespace varnock::bench
