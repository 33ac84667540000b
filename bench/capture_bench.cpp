// varnock-capture against a plain reader of the same stream: the bytes a
// second it takes from varnock-sim at full speed while it writes 640 x 480
// frames as PGM and as PNG files; and the frames a second it keeps at line
// rates with 160 x 120 frames, also in every pixel format (capture_formats.cpp).
#include "bench/capture_formats.h"
#include "bench/child_cpu.h"
#include "tests/driver/sim_child.h"
#include "bench/e2e/stats.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <vector>

using namespace varnock::driver;
using varnock::bench::childCpuSeconds;

namespace {

using Clock = std::chrono::steady_clock;

// With one byte a pixel, a full-speed frame is 640 x 480 = 307200 bytes and a line-rate frame 160
// x 120 = 19200.
constexpr int kFastCols = 640;
constexpr int kFastRows = 480;
constexpr int kLineCols = 160;
constexpr int kLineRows = 120;

// --pixels for the simulator and the recorder alike; grey8 when empty.
QString g_pixels;

// Both programs get their frame shape from here, because the recorder can cut the stream into the
// right frames only if it is told the shape that is sent.
QStringList frameArguments(int cols, int rows)
{
    QStringList args{QStringLiteral("--cols"), QString::number(cols), QStringLiteral("--rows"), QString::number(rows),
                     QStringLiteral("--protocol"), QStringLiteral("default")};
    // Left out when empty, so each program falls back to its own default.
    if (!g_pixels.isEmpty())
        args << QStringLiteral("--pixels") << g_pixels;
    return args;
}

// The simulator's command line; a baud of 0 stands for no pacing at all.
QStringList simArguments(int cols, int rows, int baud)
{
    QStringList args = frameArguments(cols, rows) << QStringLiteral("--pattern") << QStringLiteral("moving");
    if (baud == 0)
        args << QStringLiteral("--max");
    else
        args << QStringLiteral("--baud") << QString::number(baud);
    return args;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU time of the calling thread alone. The simulator's work in its own process is not in it, nor
// is the time spent asleep in poll().
double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

struct ReaderRun {
    // The failure returns hand back a default ReaderRun, so this value marks them. A run that
    // received nothing has rate 0, and measureFullSpeed refuses both with one test, rate <= 0.
    double rate = -1;     // bytes a second; negative on failure
    double cpuPerMB = 0;  // CPU seconds per 10^6 bytes
    double perRead = 0;   // bytes a read() returned, on average
};

// The baseline: poll() and read() on the terminal, the bytes thrown away.
ReaderRun plainReader(double seconds)
{
    SimChild sim;
    QString error;
    if (!sim.start(simArguments(kFastCols, kFastRows, 0), &error)) {
        std::printf("  plain reader: %s\n", qPrintable(error));
        return {};
    }
    // O_NOCTTY keeps the simulator's terminal from becoming this process's controlling terminal.
    // O_NONBLOCK keeps read() from hanging past the deadline if the bytes poll() announced are not
    // there.
    const int fd = ::open(QFile::encodeName(sim.path()).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::printf("  plain reader: cannot open %s\n", qPrintable(sim.path()));
        return {};
    }
    // One read() can return at most this many bytes, so it is also the ceiling of perRead.
    std::vector<uint8_t> chunk(64 * 1024);
    uint64_t bytes = 0;
    uint64_t reads = 0;
    const double cpuBefore = threadCpuSeconds();
    const auto start = Clock::now();
    // The clock is checked before each wait, and a wait lasts at most 100 ms, so a silent line
    // delays the end by about that much.
    while (secondsSince(start) < seconds) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, 100) <= 0)
            continue;
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        // End of file and errors such as EAGAIN add nothing; the loop simply tries again until the
        // time is up.
        if (n > 0) {
            bytes += static_cast<uint64_t>(n);
            ++reads;
        }
    }
    ReaderRun run;
    // Divides by the time that really passed, which can be a little more than was asked for.
    run.rate = static_cast<double>(bytes) / secondsSince(start);
    // Not a finite number when no bytes came, but the rate is then 0 and the caller drops the run.
    run.cpuPerMB = (threadCpuSeconds() - cpuBefore) / (static_cast<double>(bytes) / 1e6);
    run.perRead = reads ? static_cast<double>(bytes) / static_cast<double>(reads) : 0;
    ::close(fd);
    return run;
}

// What one run of the recorder achieved. The numbers mean something only when ok is true;
// runCapture sets it after the summary line has been found.
struct CaptureRun {
    bool ok = false;
    double frames = 0;
    double bytes = 0;
    double seconds = 0;
    double cpuSeconds = 0;  // user and system, all its threads

    // Can exceed 1, since several threads may work at once: 6 CPU seconds in a 5 s run give 1.2.
    double cpuShare() const { return seconds > 0 ? cpuSeconds / seconds : 0; }
    double cpuPerMB() const { return bytes > 0 ? cpuSeconds / (bytes / 1e6) : 0; }
};

// Runs varnock-capture for the given seconds on the simulator's terminal;
// the counts come from its summary line.
CaptureRun runCapture(const QString& linePath, int cols, int rows, const QString& format, int seconds,
                      const QString& outDir)
{
    CaptureRun run;
    QProcess capture;
    // This counter grows when a child has ended and been waited for. The difference taken at the
    // end is therefore the recorder's CPU time, provided no other child is reaped in between.
    const double cpuBefore = childCpuSeconds();
    capture.start(QStringLiteral(VARNOCK_CAPTURE_PATH),
                  QStringList{QStringLiteral("--device"), linePath, QStringLiteral("--format"), format,
                              QStringLiteral("--out"), outDir, QStringLiteral("--seconds"), QString::number(seconds)}
                      + frameArguments(cols, rows));
    // The recorder stops by itself after the given seconds; the extra 60 s, here in milliseconds,
    // are for starting up and finishing its files. A 5 s run may thus take 65000 ms before it
    // counts as failed. The wait also returns false when the program could not be started.
    if (!capture.waitForFinished(seconds * 1000 + 60000) || capture.exitCode() != 0) {
        std::printf("  varnock-capture failed: %s\n", capture.readAllStandardError().constData());
        return run;
    }
    const QString summary = QString::fromLocal8Bit(capture.readAllStandardError());
    // Matches, for example, "96 frames, 1843200 bytes in 20.0 s", and the singular forms too. A
    // change to the recorder's wording has to be followed here, or each run ends as "no summary".
    static const QRegularExpression pattern(QStringLiteral("(\\d+) frames?, (\\d+) bytes? in ([0-9.]+) s"));
    const auto match = pattern.match(summary);
    if (!match.hasMatch()) {
        std::printf("  no summary: %s\n", qPrintable(summary));
        return run;
    }
    run.ok = true;
    run.frames = match.captured(1).toDouble();
    run.bytes = match.captured(2).toDouble();
    // The recorder's own measure of its run, so rates computed from it do not depend on how long
    // this process waited.
    run.seconds = match.captured(3).toDouble();
    // Read after waitForFinished, since before that the recorder's time is not yet in the counter.
    run.cpuSeconds = childCpuSeconds() - cpuBefore;
    return run;
}

// Each call starts a fresh simulator, so no run inherits bytes that an earlier one left unread.
CaptureRun captureAtFullSpeed(const QString& format, int seconds, const QString& outRoot)
{
    SimChild sim;
    QString error;
    if (!sim.start(simArguments(kFastCols, kFastRows, 0), &error)) {
        std::printf("  capture: %s\n", qPrintable(error));
        return {};
    }
    // The X's become a unique name. The folder and its files are removed when this function
    // returns, so the frames of one run do not pile up on those of the next.
    QTemporaryDir out(outRoot + QStringLiteral("/capture-bench-XXXXXX"));
    return runCapture(sim.path(), kFastCols, kFastRows, format, seconds, out.path());
}

// Each round measures the plain reader and both recordings one after the other, so a ratio
// compares runs made close together under similar load. A single failed run ends the whole
// measurement without medians.
bool measureFullSpeed(int rounds, int seconds, const QString& outRoot)
{
    std::printf("full speed: %d x %d default protocol, simulator at --max, files in %s, %d rounds of %d s\n",
                kFastCols, kFastRows, qPrintable(outRoot), rounds, seconds);
    std::vector<double> plain, plainCpu, pgm, png, pgmRatio, pngRatio, pgmFps, pngFps, pgmCpu, pngCpu;
    for (int round = 0; round < rounds; ++round) {
        const ReaderRun baseline = plainReader(seconds);
        // PNM: PGM for grey, PPM for colour pixels.
        const CaptureRun asPgm = captureAtFullSpeed(g_pixels.isEmpty() ? QStringLiteral("pgm") : QStringLiteral("pnm"), seconds, outRoot);
        const CaptureRun asPng = captureAtFullSpeed(QStringLiteral("png"), seconds, outRoot);
        // Checked before the divisions below, which need a baseline rate above zero.
        if (baseline.rate <= 0 || !asPgm.ok || !asPng.ok)
            return false;
        const double pgmRate = asPgm.bytes / asPgm.seconds;
        const double pngRate = asPng.bytes / asPng.seconds;
        std::printf("  round %d: plain reader %.1f MB/s (%.2f ms CPU a MB, %.0f bytes a read); PGM %.1f MB/s (%.0f frames/s, %.2f ms CPU "
                    "a MB), ratio %.2f; PNG %.1f MB/s (%.0f frames/s, %.2f ms CPU a MB), ratio %.2f\n",
                    round + 1, baseline.rate / 1e6, baseline.cpuPerMB * 1e3, baseline.perRead, pgmRate / 1e6,
                    asPgm.frames / asPgm.seconds, asPgm.cpuPerMB() * 1e3, pgmRate / baseline.rate, pngRate / 1e6,
                    asPng.frames / asPng.seconds, asPng.cpuPerMB() * 1e3, pngRate / baseline.rate);
        // Shows each round as it ends, even when the output goes to a pipe or a file.
        std::fflush(stdout);
        plain.push_back(baseline.rate);
        plainCpu.push_back(baseline.cpuPerMB);
        pgm.push_back(pgmRate);
        png.push_back(pngRate);
        // The ratio is kept per round, and the median is taken of these ratios. That is not the
        // ratio of the medians: plain rates 100, 200, 300 against 100, 100, 330 give ratios 1.0,
        // 0.5, 1.1 and a median of 1.0, while the medians alone would give 100 / 200 = 0.5.
        pgmRatio.push_back(pgmRate / baseline.rate);
        pngRatio.push_back(pngRate / baseline.rate);
        pgmFps.push_back(asPgm.frames / asPgm.seconds);
        pngFps.push_back(asPng.frames / asPng.seconds);
        pgmCpu.push_back(asPgm.cpuPerMB());
        pngCpu.push_back(asPng.cpuPerMB());
    }
    // The goal is printed for the reader to compare; the return value says only that all runs
    // completed.
    std::printf("full speed result (medians): plain reader %.1f MB/s, %.2f ms CPU a MB; PGM %.1f MB/s, %.0f frames/s, "
                "%.2f ms CPU a MB, ratio %.2f (goal >= 0.9); PNG %.1f MB/s, %.0f frames/s, %.2f ms CPU a MB, ratio "
                "%.2f\n\n",
                median(plain) / 1e6, median(plainCpu) * 1e3, median(pgm) / 1e6, median(pgmFps), median(pgmCpu) * 1e3,
                median(pgmRatio), median(png) / 1e6, median(pngFps), median(pngCpu) * 1e3, median(pngRatio));
    return true;
}

bool measureLineRates(int seconds, const QString& outRoot)
{
    std::printf("line rates: %d x %d default protocol (%d bytes a frame), simulator paced, %d s each\n", kLineCols,
                kLineRows, kLineCols * kLineRows, seconds);
    // With one byte a pixel, 192000 baud carries 19200 bytes, one frame, a second, and 921600 baud
    // carries 4.8 frames.
    for (int baud : {192000, 921600}) {
        for (const QString& format : {QStringLiteral("pgm"), QStringLiteral("png")}) {
            SimChild sim;
            QString error;
            if (!sim.start(simArguments(kLineCols, kLineRows, baud), &error)) {
                std::printf("  %s\n", qPrintable(error));
                return false;
            }
            // Made anew for each pair of baud and format, and deleted with its files at the end of
            // the pass.
            QTemporaryDir out(outRoot + QStringLiteral("/capture-bench-XXXXXX"));
            const CaptureRun run = runCapture(sim.path(), kLineCols, kLineRows, format, seconds, out.path());
            if (!run.ok)
                return false;
            // The line's own frame rate: B / 10 bytes a second.
            const double offered = baud / 10.0 / (kLineCols * kLineRows);
            // Kept over offered is near 1 when the recorder keeps up; joining or stopping in the
            // middle of a frame costs a little of it, more so at one frame a second.
            const double kept = run.frames / run.seconds;
            std::printf("  %d baud, %s: %.2f frames/s kept of %.2f the line carries (ratio %.2f), %.0f bytes/s, "
                        "%.2f %% of a core\n",
                        baud, qPrintable(format), kept, offered, kept / offered, run.bytes / run.seconds,
                        run.cpuShare() * 100);
        }
    }
    std::printf("\n");
    return true;
}

}  // namespace

// Runs the measurements that --figure names and returns 1 if one of them failed. Counts that are
// not numbers or lie below 1 become 1, because toInt() gives 0 for text it cannot read.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("varnock-capture against a plain reader of the same stream."));
    parser.addHelpOption();
    const QCommandLineOption figure(QStringLiteral("figure"),
                                    QStringLiteral("all, full, line or formats (all: full and line)."),
                                    QStringLiteral("name"), QStringLiteral("all"));
    const QCommandLineOption rounds(QStringLiteral("rounds"), QStringLiteral("Rounds at full speed (3)."),
                                    QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Length of a full-speed run (5)."),
                                     QStringLiteral("s"), QStringLiteral("5"));
    const QCommandLineOption lineSeconds(QStringLiteral("line-seconds"),
                                         QStringLiteral("Length of a line-rate run (20)."), QStringLiteral("s"),
                                         QStringLiteral("20"));
    const QCommandLineOption out(QStringLiteral("out"),
                                 QStringLiteral("Folder under which the frame files go (the temporary folder)."),
                                 QStringLiteral("dir"), QDir::tempPath());
    const QCommandLineOption pixels(QStringLiteral("pixels"),
                                    QStringLiteral("Pixel format sent and recorded (grey8)."), QStringLiteral("format"));
    parser.addOptions({figure, rounds, seconds, lineSeconds, out, pixels});
    // Ends the program itself on --help or an unknown option.
    parser.process(app);
    // Must be set before any measurement starts, since frameArguments reads it for the simulator
    // and the recorder.
    g_pixels = parser.value(pixels);

    const QString which = parser.value(figure);
    bool ok = true;
    if (which == QLatin1String("all") || which == QLatin1String("full"))
        ok = measureFullSpeed(std::max(1, parser.value(rounds).toInt()), std::max(1, parser.value(seconds).toInt()),
                              parser.value(out))
            && ok;
    // The measurement stands left of &&, so it runs even when the full-speed part has failed, and
    // that failure is still kept in ok.
    if (which == QLatin1String("all") || which == QLatin1String("line"))
        ok = measureLineRates(std::max(1, parser.value(lineSeconds).toInt()), parser.value(out)) && ok;
    // Not part of "all". It goes through the whole format table by itself, so --pixels has no
    // effect on it.
    if (which == QLatin1String("formats")) {
        for (const QString& protocol : {QStringLiteral("default"), QStringLiteral("custom")})
            ok = varnock::bench::measureFormatsAtLineRate(921600, protocol,
                                                          std::max(1, parser.value(lineSeconds).toInt()),
                                                          parser.value(out))
                && ok;
    }
    return ok ? 0 : 1;
}
