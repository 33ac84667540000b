// varnock-capture run as the real executable on pseudo-terminals, fed by the
// real varnock-sim or by this test playing the device: the files it writes
// are the frames the viewer's rules make of what was sent, whatever ends the
// run.
#include "tests/driver/child_process.h"
#include "tests/driver/event_loop.h"
#include "tests/tools/capture/oracle_cut.h"
#include "tests/driver/pty.h"
#include "tests/driver/sim_child.h"
#include "tools/sim/frames.h"
#include "tests/tools/capture/file_bytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <thread>

using namespace varnock::driver;

namespace varnock::capture {
namespace {

using Bytes = std::vector<uint8_t>;
using Frames = std::vector<Bytes>;

// A child process of ours; killed if a test leaves it running.
class Child : public ChildProcess {
public:
    Child(const QString& program, const QStringList& args, const std::function<void()>& inChild = {})
        : ChildProcess(program, args, inChild)
    {
        EXPECT_TRUE(started()) << startError().toStdString();
    }
};

Child* startSim(const QStringList& args, QString* path)
{
    auto* sim = new Child(SimChild::program(), args);
    *path = sim->firstLine();
    EXPECT_FALSE(path->isEmpty());
    return sim;
}

Child* startCapture(const QStringList& args, const std::function<void()>& inChild = {})
{
    return new Child(QStringLiteral(VARNOCK_CAPTURE_PATH), args, inChild);
}

// What the simulator sends for these options: frames 0..count-1 on the wire.
Bytes simStream(sim::Pattern pattern, int cols, int rows, sim::Protocol protocol, uint8_t flag, int count)
{
    Bytes all;
    for (int i = 0; i < count; ++i) {
        const Bytes frame = sim::encodeFrame(sim::patternPixels(pattern, cols, rows, static_cast<uint64_t>(i)), {cols, rows, protocol, flag});
        all.insert(all.end(), frame.begin(), frame.end());
    }
    return all;
}

// The grey levels of a frame file, rows top first; empty when unreadable.
Bytes readFrame(const QString& path)
{
    QImageReader reader(path);
    const QImage image = reader.read().convertToFormat(QImage::Format_Grayscale8);
    Bytes pixels;
    for (int y = 0; y < image.height(); ++y)
        pixels.insert(pixels.end(), image.constScanLine(y), image.constScanLine(y) + image.width());
    return pixels;
}

QSize frameSize(const QString& path)
{
    return QImageReader(path).size();
}

QString frameName(int number, const char* extension)
{
    return QStringLiteral("frame-%1.%2").arg(number, 6, 10, QLatin1Char('0')).arg(QLatin1String(extension));
}

QStringList allEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QStringList frameNames(int count, const char* extension)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << frameName(i, extension);
    return names;
}

using test::fileBytes;

void writeFile(const QString& path, const Bytes& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

QStringList frameArgs(int cols, int rows, bool custom, int flag)
{
    return {"--cols", QString::number(cols), "--rows", QString::number(rows), "--protocol",
            custom ? "custom" : "default", "--flag", QString::number(flag)};
}

// Each file is the expected frame, pixel for pixel, at exactly M x N.
void expectFrames(const QString& folder, const char* extension, const Frames& expected, int cols, int rows)
{
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QString path = folder + '/' + frameName(static_cast<int>(i + 1), extension);
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(frameSize(path), QSize(cols, rows));
        EXPECT_TRUE(readFrame(path) == expected[i]) << "frame " << i + 1 << " differs";
    }
}

TEST(CaptureProcess, SimulatorPatternsAreCapturedAsTheViewerShowsThem)
{
    const struct {
        const char* pattern;
        sim::Pattern simPattern;
        bool custom;
        int flag;
        int cols, rows;
        const char* format;
        bool pixelsAsSent;  // no pixel ever meets the flag test: the files are the pixels the simulator built
    } cases[] = {
        {"gradient", sim::Pattern::Gradient, false, 255, 160, 120, "png", true},
        {"moving", sim::Pattern::Moving, false, 0, 32, 16, "pgm", true},
        {"noise", sim::Pattern::Noise, false, 255, 33, 7, "bmp", true},
        {"checker", sim::Pattern::Checker, false, 0, 24, 16, "bmp", true},
        // A flag of 0: the 0 that starts each gradient row goes out as 1.
        {"gradient", sim::Pattern::Gradient, true, 0, 40, 12, "png", false},
        // The simulator sends a pixel equal to the flag one below it (above a
        // flag of 0): the files are those pixels, never a row cut short.
        {"gradient", sim::Pattern::Gradient, true, 255, 40, 12, "pgm", false},
        {"noise", sim::Pattern::Noise, true, 0, 20, 10, "png", false},
        {"noise", sim::Pattern::Noise, true, 255, 40, 30, "pgm", false},
    };
    constexpr int kSimFrames = 6;
    for (const auto& c : cases) {
        const QString name = QStringLiteral("%1 %2 flag %3 %4x%5 %6")
                                 .arg(c.pattern, c.custom ? "custom" : "default")
                                 .arg(c.flag)
                                 .arg(c.cols)
                                 .arg(c.rows)
                                 .arg(c.format);
        SCOPED_TRACE(name.toStdString());
        const auto protocol = c.custom ? Protocol::Custom : Protocol::Default;
        const Bytes stream = simStream(c.simPattern, c.cols, c.rows, c.custom ? sim::Protocol::Custom : sim::Protocol::Default,
                                       static_cast<uint8_t>(c.flag), kSimFrames);
        const test::OracleCut oracle = test::oracleCut(c.cols, c.rows, protocol, static_cast<uint8_t>(c.flag), stream);
        const int count = std::min<int>(4, static_cast<int>(oracle.frames.size()));
        ASSERT_GE(count, 2);
        const Frames expected(oracle.frames.begin(), oracle.frames.begin() + count);
        if (c.pixelsAsSent) {
            for (int i = 0; i < count; ++i)
                ASSERT_TRUE(expected[static_cast<std::size_t>(i)]
                            == sim::patternPixels(c.simPattern, c.cols, c.rows, static_cast<uint64_t>(i)));
        }

        QTemporaryDir dir;
        QString path;
        std::unique_ptr<Child> sim(startSim(
            QStringList{"--max", "--pattern", c.pattern, "--frames", QString::number(kSimFrames)}
                + frameArgs(c.cols, c.rows, c.custom, c.flag),
            &path));
        std::unique_ptr<Child> capture(startCapture(QStringList{"--device", path, "--out", dir.path(), "--format",
                                                                c.format, "--frames", QString::number(count)}
                                                    + frameArgs(c.cols, c.rows, c.custom, c.flag)));
        EXPECT_EQ(capture->finish(), 0) << capture->errors().toStdString();
        EXPECT_EQ(allEntries(dir.path()), frameNames(count, c.format));
        expectFrames(dir.path(), c.format, expected, c.cols, c.rows);
        const QString summary = capture->errors();
        EXPECT_TRUE(summary.startsWith(QStringLiteral("varnock-capture: %1 frames, ").arg(count)))
            << summary.toStdString();
        EXPECT_EQ(summary.count('\n'), 1) << summary.toStdString();
        EXPECT_FALSE(summary.contains('\r'));
    }
}

// Checker squares of 0 and 255 with the flag 255, sent as they are (a
// replayed recording; the simulator's own patterns keep off the flag): every
// other pair of pixels restarts the row, no pass ever ends, and the viewer
// would show one row drawn over and over. Such bytes are dropped two frames
// at a time, as the viewer's automatic clear drops them, and the summary says so.
TEST(CaptureProcess, StreamThatNeverEndsAFrameIsDroppedAndReported)
{
    const QStringList frame = frameArgs(24, 16, true, 255);
    const Bytes checker = sim::patternPixels(sim::Pattern::Checker, 24, 16, 0);
    Bytes stream;
    for (int f = 0; f < 4; ++f) {
        for (int y = 0; y < 16; ++y) {
            stream.push_back(255);
            stream.insert(stream.end(), checker.begin() + y * 24, checker.begin() + (y + 1) * 24);
        }
    }
    ASSERT_TRUE(test::oracleCut(24, 16, Protocol::Custom, 255, stream).frames.empty());
    QTemporaryDir dir;
    const QString recording = dir.filePath(QStringLiteral("checker.bin"));
    writeFile(recording, stream);
    QString path;
    std::unique_ptr<Child> sim(startSim({"--baud", "921600", "--replay", recording, "--loop"}, &path));
    const QString out = dir.filePath(QStringLiteral("frames"));
    std::unique_ptr<Child> capture(
        startCapture(QStringList{"--device", path, "--out", out, "--seconds", "1"} + frame));
    EXPECT_EQ(capture->finish(), 0) << capture->errors().toStdString();
    EXPECT_TRUE(allEntries(out).isEmpty());
    const QRegularExpression summary(QStringLiteral(
        "^varnock-capture: 0 frames, \\d+ bytes in [0-9.]+ s \\(0.0 frames/s, \\d+ bytes/s\\), 0 rows resynchronised by "
        "a flag, (\\d+) bytes dropped without a whole frame\n$"));
    const auto match = summary.match(capture->errors());
    ASSERT_TRUE(match.hasMatch()) << capture->errors().toStdString();
    EXPECT_EQ(match.captured(1).toULongLong() % (2 * 25 * 16), 0u);
}

// Bars and checker hold pixels of 0 and 255, the usual flags: the simulator
// keeps them off the flag, so every frame it sends is recorded, at once.
TEST(CaptureProcess, EverySimulatorFrameOfAPatternWithFlagPixelsIsRecorded)
{
    constexpr int kFrames = 20;
    const struct {
        const char* pattern;
        int flag;
    } cases[] = {{"bars", 255}, {"bars", 0}, {"checker", 255}, {"checker", 0}, {"moving", 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " flag " << c.flag);
        QTemporaryDir dir;
        QElapsedTimer clock;
        clock.start();
        QString path;
        std::unique_ptr<Child> sim(startSim(QStringList{"--max", "--pattern", c.pattern, "--frames",
                                                        QString::number(kFrames)}
                                                + frameArgs(64, 48, true, c.flag),
                                            &path));
        std::unique_ptr<Child> capture(startCapture(
            QStringList{"--device", path, "--out", dir.path(), "--format", "pgm", "--frames", QString::number(kFrames)}
            + frameArgs(64, 48, true, c.flag)));
        EXPECT_EQ(capture->finish(), 0) << capture->errors().toStdString();
        EXPECT_EQ(allEntries(dir.path()), frameNames(kFrames, "pgm"));
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_EQ(sim->finish(), 0) << sim->errors().toStdString();
    }
}

// M = 16, N = 6, custom protocol, flag 255, pixels 1..254: a recording of
// four frames replayed from a byte in the middle of a row.
TEST(CaptureProcess, StreamStartingMidRowResynchronisesAsTheViewerWould)
{
    constexpr int kCols = 16, kRows = 6;
    Frames sent;
    Bytes stream;
    for (int f = 0; f < 4; ++f) {
        Bytes pixels;
        for (int i = 0; i < kCols * kRows; ++i)
            pixels.push_back(static_cast<uint8_t>(1 + (i * 5 + f * 31) % 254));
        sent.push_back(pixels);
        const Bytes wire = sim::encodeFrame(pixels, {kCols, kRows, sim::Protocol::Custom, 255});
        stream.insert(stream.end(), wire.begin(), wire.end());
    }
    const struct {
        const char* name;
        int skip;        // bytes of the first row (after its flag) that were missed
        bool restarts;   // the first flag comes at or before the middle of the row
    } cases[] = {
        {"past the middle: the first frame's top row is short, then in step", 3, false},
        {"before the middle: the flag restarts the top row", 12, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes tail(stream.begin() + 1 + c.skip, stream.end());
        QTemporaryDir dir;
        const QString recording = dir.filePath(QStringLiteral("mid-row.bin"));
        writeFile(recording, tail);

        // What the viewer shows of the buffer from that byte on, spelled out.
        Frames expected;
        Bytes first(kCols * kRows, 0);
        if (c.restarts) {
            // Row 0 gets the sender's row 1, and so on: the frames stay a row
            // behind the sender's, each with the next frame's top row last.
            Bytes all;
            for (const auto& frame : sent)
                all.insert(all.end(), frame.begin(), frame.end());
            for (int f = 0; f < 3; ++f)
                expected.emplace_back(all.begin() + kCols + f * kCols * kRows,
                                      all.begin() + kCols + (f + 1) * kCols * kRows);
        } else {
            std::copy(sent[0].begin() + c.skip, sent[0].begin() + kCols, first.begin());
            std::copy(sent[0].begin() + kCols, sent[0].end(), first.begin() + kCols);
            expected = {first, sent[1], sent[2], sent[3]};
        }
        const test::OracleCut oracle = test::oracleCut(kCols, kRows, Protocol::Custom, 255, tail);
        ASSERT_TRUE(Frames(oracle.frames.begin(), oracle.frames.begin() + static_cast<std::ptrdiff_t>(expected.size()))
                    == expected);

        QString path;
        std::unique_ptr<Child> sim(startSim({"--replay", recording, "--max"}, &path));
        const QString out = dir.filePath(QStringLiteral("frames"));
        std::unique_ptr<Child> capture(startCapture(
            QStringList{"--device", path, "--out", out, "--format", "pgm", "--frames", QString::number(expected.size())}
            + frameArgs(kCols, kRows, true, 255)));
        EXPECT_EQ(capture->finish(), 0) << capture->errors().toStdString();
        EXPECT_EQ(allEntries(out), frameNames(static_cast<int>(expected.size()), "pgm"));
        expectFrames(out, "pgm", expected, kCols, kRows);
        EXPECT_TRUE(capture->errors().contains(QStringLiteral("1 row resynchronised by a flag")))
            << capture->errors().toStdString();
    }
}

TEST(CaptureProcess, RawRecordingReplayedGivesTheSameFiles)
{
    QTemporaryDir dir;
    const QString raw = dir.filePath(QStringLiteral("rec.bin"));
    const QStringList frame = frameArgs(48, 20, true, 0);
    QString path;
    std::unique_ptr<Child> sim(startSim(QStringList{"--max", "--pattern", "noise", "--frames", "5"} + frame, &path));
    std::unique_ptr<Child> first(startCapture(QStringList{"--device", path, "--out", dir.filePath("first"), "--raw",
                                                          raw, "--frames", "3"}
                                              + frame));
    ASSERT_EQ(first->finish(), 0) << first->errors().toStdString();
    sim.reset();

    // The recording is the stream as it came: a prefix of what was sent, at
    // least the three frames' worth.
    const Bytes recorded = fileBytes(raw);
    const Bytes sent = simStream(sim::Pattern::Noise, 48, 20, sim::Protocol::Custom, 0, 5);
    const auto oracle = test::oracleCut(48, 20, Protocol::Custom, 0, sent);
    ASSERT_GE(oracle.ends.size(), 3u);
    ASSERT_GE(recorded.size(), oracle.ends[2]);
    ASSERT_LE(recorded.size(), sent.size());
    EXPECT_TRUE(Bytes(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(recorded.size())) == recorded);

    std::unique_ptr<Child> replay(startSim({"--replay", raw, "--max"}, &path));
    std::unique_ptr<Child> second(
        startCapture(QStringList{"--device", path, "--out", dir.filePath("second"), "--frames", "3"} + frame));
    ASSERT_EQ(second->finish(), 0) << second->errors().toStdString();
    const QStringList names = frameNames(3, "png");
    EXPECT_EQ(allEntries(dir.filePath("first")), names);
    EXPECT_EQ(allEntries(dir.filePath("second")), names);
    for (const QString& name : names) {
        const Bytes a = fileBytes(dir.filePath("first/" + name));
        EXPECT_FALSE(a.empty());
        EXPECT_TRUE(a == fileBytes(dir.filePath("second/" + name))) << name.toStdString();
    }
    expectFrames(dir.filePath("first"), "png", Frames(oracle.frames.begin(), oracle.frames.begin() + 3), 48, 20);

    // Only the bytes, no frames.
    std::unique_ptr<Child> again(startSim({"--replay", raw, "--max"}, &path));
    const QString rawOnly = dir.filePath(QStringLiteral("again.bin"));
    std::unique_ptr<Child> third(startCapture({"--device", path, "--raw", rawOnly, "--frames", "0"}));
    EXPECT_TRUE(waitUntil([&] { return fileBytes(rawOnly).size() >= recorded.size(); }));
    third->signal(SIGINT);
    EXPECT_EQ(third->finish(), 0) << third->errors().toStdString();
    EXPECT_TRUE(fileBytes(rawOnly) == recorded);
    EXPECT_TRUE(third->errors().startsWith(QStringLiteral("varnock-capture: 0 frames, %1 bytes").arg(recorded.size())))
        << third->errors().toStdString();
}

// The test plays the device: two and a half frames, then the line drops.
TEST(CaptureProcess, DeviceGoneMidFrameEndsWithStatus1AndEarlierFilesIntact)
{
    constexpr int kCols = 32, kRows = 8;
    auto device = std::make_unique<PseudoTerminal>(false);
    ASSERT_TRUE(device->isValid());
    Frames sent;
    QByteArray wire;
    for (int f = 0; f < 3; ++f) {
        sent.push_back(sim::patternPixels(sim::Pattern::Noise, kCols, kRows, static_cast<uint64_t>(f)));
        const Bytes bytes = sim::encodeFrame(sent.back(), {kCols, kRows, sim::Protocol::Default, 255});
        wire.append(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("frames"));
    const QString raw = dir.filePath(QStringLiteral("rec.bin"));
    std::unique_ptr<Child> capture(startCapture(QStringList{"--device", device->slavePath(), "--out", out, "--raw",
                                                            raw, "--format", "bmp"}
                                                + frameArgs(kCols, kRows, false, 255)));
    const int cut = kCols * kRows * 2 + kCols * 3 + 5;  // in the middle of the third frame's fourth row
    const QString devicePath = device->slavePath();
    ASSERT_TRUE(processEventsUntil([&] { return QFile::exists(out); }));
    device->write(wire.left(cut));
    ASSERT_TRUE(device->waitWritten());
    ASSERT_TRUE(processEventsUntil([&] { return fileBytes(raw).size() == static_cast<std::size_t>(cut); }));
    device.reset();

    EXPECT_EQ(capture->finish(), 1);
    const QString message = capture->errors();
    EXPECT_TRUE(message.startsWith(QStringLiteral("varnock-capture: the device %1 went away").arg(devicePath)))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("; 2 frames, %1 bytes in").arg(cut))) << message.toStdString();
    EXPECT_EQ(message.count('\n'), 1) << message.toStdString();
    EXPECT_EQ(allEntries(out), frameNames(2, "bmp"));
    expectFrames(out, "bmp", Frames(sent.begin(), sent.begin() + 2), kCols, kRows);
    EXPECT_TRUE(fileBytes(raw) == Bytes(wire.begin(), wire.begin() + cut));
}

// The file size limit stands in for a full disk.
TEST(CaptureProcess, FullDiskIsReportedAndNothingPartialIsLeft)
{
    const QStringList frame = frameArgs(40, 30, false, 255);  // a PGM file of 1215 bytes
    const auto limited = [](rlim_t bytes) {
        return [bytes] {
            rlimit limit;
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &limit);
        };
    };
    const Bytes sent = simStream(sim::Pattern::Moving, 40, 30, sim::Protocol::Default, 255, 200);
    constexpr std::size_t kLimit = 200000;
    {
        SCOPED_TRACE("the raw file fills up after some frames");
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("frames"));
        const QString raw = dir.filePath(QStringLiteral("rec.bin"));
        QString path;
        std::unique_ptr<Child> sim(startSim(QStringList{"--max", "--pattern", "moving", "--frames", "200"} + frame, &path));
        // Frames of 1200 bytes: the recording reaches the limit in the 167th.
        std::unique_ptr<Child> capture(startCapture(
            QStringList{"--device", path, "--out", out, "--raw", raw, "--format", "pgm"} + frame, limited(kLimit)));
        EXPECT_EQ(capture->finish(), 1);
        const QString message = capture->errors();
        EXPECT_TRUE(message.startsWith(QStringLiteral("varnock-capture: cannot write %1: File too large; ").arg(raw)))
            << message.toStdString();
        EXPECT_EQ(message.count('\n'), 1);
        EXPECT_TRUE(fileBytes(raw) == Bytes(sent.begin(), sent.begin() + kLimit));
        // The frames of the bytes read before the read that met the limit
        // (the recorder reads at most 64 KiB at once); nothing partial, nothing hidden.
        const QStringList files = allEntries(out);
        EXPECT_GE(files.size(), static_cast<int>((kLimit - 65536) / 1200));
        EXPECT_LE(files.size(), static_cast<int>(kLimit / 1200));
        EXPECT_EQ(files, frameNames(static_cast<int>(files.size()), "pgm"));
        Frames expected;
        for (int i = 0; i < static_cast<int>(files.size()); ++i)
            expected.push_back(sim::patternPixels(sim::Pattern::Moving, 40, 30, static_cast<uint64_t>(i)));
        expectFrames(out, "pgm", expected, 40, 30);
    }
    {
        SCOPED_TRACE("a frame file larger than the limit");
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("frames"));
        QString path;
        std::unique_ptr<Child> sim(startSim(QStringList{"--max", "--pattern", "moving", "--frames", "3"} + frame, &path));
        std::unique_ptr<Child> capture(
            startCapture(QStringList{"--device", path, "--out", out, "--format", "pgm"} + frame, limited(1000)));
        EXPECT_EQ(capture->finish(), 1);
        const QString message = capture->errors();
        EXPECT_TRUE(message.startsWith(
            QStringLiteral("varnock-capture: cannot write %1/frame-000001.pgm: File too large; 0 frames").arg(out)))
            << message.toStdString();
        EXPECT_TRUE(allEntries(out).isEmpty()) << allEntries(out).join(' ').toStdString();
    }
}

TEST(CaptureProcess, StopSignalsAndSecondsEndWithStatus0AndWholeFiles)
{
    const QStringList frame = frameArgs(64, 48, false, 255);
    for (int sig : {SIGINT, SIGTERM, 0}) {
        SCOPED_TRACE(sig);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("frames"));
        const QString raw = dir.filePath(QStringLiteral("rec.bin"));
        QString path;
        // 921600 baud: 92160 bytes a second, 30 frames.
        std::unique_ptr<Child> sim(startSim(QStringList{"--baud", "921600", "--pattern", "moving"} + frame, &path));
        QStringList args = QStringList{"--device", path, "--out", out, "--raw", raw, "--format", "png"} + frame;
        if (sig == 0)
            args << "--seconds" << "1";
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<Child> capture(startCapture(args));
        if (sig != 0) {
            ASSERT_TRUE(waitUntil([&] { return allEntries(out).size() >= 3; }));
            capture->signal(sig);
        }
        EXPECT_EQ(capture->finish(), 0) << capture->errors().toStdString();
        if (sig == 0) {
            EXPECT_GE(timer.elapsed(), 1000);
            EXPECT_LT(timer.elapsed(), 10000);
        }
        const QStringList files = allEntries(out);
        ASSERT_GE(files.size(), 3);
        EXPECT_EQ(files, frameNames(static_cast<int>(files.size()), "png"));
        // Every file whole: the viewer's frames of the recorded bytes.
        const Bytes recorded = fileBytes(raw);
        const Bytes sent = simStream(sim::Pattern::Moving, 64, 48, sim::Protocol::Default, 255, 200);
        ASSERT_LE(recorded.size(), sent.size());
        EXPECT_TRUE(Bytes(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(recorded.size())) == recorded);
        const auto oracle = test::oracleCut(64, 48, Protocol::Default, 255, recorded);
        ASSERT_GE(oracle.frames.size(), static_cast<std::size_t>(files.size()));
        expectFrames(out, "png", Frames(oracle.frames.begin(), oracle.frames.begin() + files.size()), 64, 48);
        EXPECT_TRUE(capture->errors().startsWith(QStringLiteral("varnock-capture: %1 frames, %2 bytes in ")
                                                     .arg(files.size())
                                                     .arg(recorded.size())))
            << capture->errors().toStdString();
    }
}

// The summary's counts: frames written, bytes read, frames dropped at a stop.
struct Summary {
    bool found = false;
    qint64 frames = 0;
    qint64 bytes = 0;
    qint64 droppedAtStop = 0;
};

Summary parseSummary(const QString& errors)
{
    static const QRegularExpression line(
        QStringLiteral(R"(^varnock-capture: (\d+) frames?, (\d+) bytes? in .*?(?:, (\d+) queued frames? dropped )"
                       R"(at the stop)?$)"),
        QRegularExpression::MultilineOption);
    const auto match = line.match(errors);
    if (!match.hasMatch())
        return {};
    return {true, match.captured(1).toLongLong(), match.captured(2).toLongLong(), match.captured(3).toLongLong()};
}

QStringList hiddenEntries(const QString& folder)
{
    return allEntries(folder).filter(QRegularExpression(QStringLiteral("^\\.")));
}

// With the simulator at full speed the encoder falls behind and frames queue
// up; a stop writes only the frame in hand, and the summary says how many
// files there are and how many queued frames were dropped.
TEST(CaptureProcess, StopSignalEndsAtOnceDroppingWhatIsQueued)
{
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("frames"));
        const QString raw = dir.filePath(QStringLiteral("rec.bin"));
        QString path;
        std::unique_ptr<Child> sim(startSim({"--max", "--pattern", "noise"}, &path));
        std::unique_ptr<Child> capture(
            startCapture({"--device", path, "--out", out, "--raw", raw, "--format", "png"}));
        ASSERT_TRUE(waitUntil([&] { return allEntries(out).size() >= 50; }));
        // The queue has had time to fill.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        QElapsedTimer timer;
        timer.start();
        capture->signal(sig);
        const int status = capture->finish(10000);
        const qint64 elapsed = timer.elapsed();
        EXPECT_EQ(status, 0) << capture->errors().toStdString();
        EXPECT_LT(elapsed, 2000) << "ms from the signal to the end";

        const QString errors = capture->errors();
        const Summary summary = parseSummary(errors);
        ASSERT_TRUE(summary.found) << errors.toStdString();
        const QStringList files = allEntries(out);
        EXPECT_EQ(files, frameNames(static_cast<int>(summary.frames), "png"));
        EXPECT_TRUE(hiddenEntries(out).isEmpty()) << hiddenEntries(out).join(' ').toStdString();
        EXPECT_EQ(QFileInfo(raw).size(), summary.bytes);
        // Every frame the raw file holds is either a file or counted as dropped
        // (the last bytes may make no whole frame).
        const qint64 wholeFrames = summary.bytes / (160 * 120);
        EXPECT_GE(summary.frames + summary.droppedAtStop, wholeFrames - 1) << errors.toStdString();
        EXPECT_LE(summary.frames + summary.droppedAtStop, wholeFrames) << errors.toStdString();
        EXPECT_EQ(frameSize(out + '/' + files.last()), QSize(160, 120));
    }
}

// Whether sig waits to be taken by the process (/proc/<pid>/status).
bool signalPending(pid_t pid, int sig)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if ((line.startsWith("ShdPnd:") || line.startsWith("SigPnd:"))
            && ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (sig - 1)) & 1))
            return true;
    }
    return false;
}

// Clock ticks of CPU time the threads of a process other than its main
// thread have used (/proc/<pid>/task/<tid>/stat, utime and stime).
qint64 otherThreadsCpuTicks(pid_t pid)
{
    qint64 ticks = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (tid == QString::number(pid))
            continue;
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // After the name: state is field 3, utime and stime are 14 and 15.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            ticks += fields.at(11).toLongLong() + fields.at(12).toLongLong();
    }
    return ticks;
}

// A second Ctrl-C does not wait for the frame in hand, and leaves no hidden
// temporary file; the raw file keeps what was read.
TEST(CaptureProcess, SecondStopSignalEndsWithoutWaitingForTheFrameInHand)
{
    // Frames of 16 MB of noise: some tenths of a second each to encode.
    const QStringList frame = frameArgs(4000, 4000, false, 255);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("frames"));
    const QString raw = dir.filePath(QStringLiteral("rec.bin"));
    QString path;
    std::unique_ptr<Child> sim(startSim(QStringList{"--max", "--pattern", "noise"} + frame, &path));
    std::unique_ptr<Child> capture(
        startCapture(QStringList{"--device", path, "--out", out, "--raw", raw, "--format", "png"} + frame));
    // Frame 1 in hand: all its bytes read, the writer a moment into its
    // encoding, which takes seconds. A stop is taken at once even while the
    // line is busy, so "in hand" is seen, not waited for: the writer thread
    // has used CPU time, which it does only on a frame.
    const qint64 frameBytes = 4000 * 4000;
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(raw).size() >= frameBytes; }, 60000));
    ASSERT_TRUE(waitUntil([&] { return otherThreadsCpuTicks(capture->pid()) >= 5; }, 60000));
    capture->signal(SIGINT);
    // Two signals that come before the first is taken make one; this test is about a second one.
    ASSERT_TRUE(waitUntil([&] { return !signalPending(capture->pid(), SIGINT); }, 5000));
    ASSERT_TRUE(capture->running()) << "the frame in hand was written too soon for a second signal";
    QElapsedTimer timer;
    timer.start();
    capture->signal(SIGINT);
    EXPECT_EQ(capture->finish(10000), 130) << capture->errors().toStdString();
    EXPECT_LT(timer.elapsed(), 1000) << "ms from the second signal to the end";
    EXPECT_TRUE(capture->errors().contains(
        QStringLiteral("varnock-capture: stopped at once, without the frame being written")))
        << capture->errors().toStdString();
    EXPECT_TRUE(hiddenEntries(out).isEmpty()) << hiddenEntries(out).join(' ').toStdString();
    // The frame in hand is not there, nor a part of it.
    const QStringList files = allEntries(out);
    EXPECT_TRUE(files.isEmpty()) << files.join(' ').toStdString();
    EXPECT_GE(QFileInfo(raw).size(), frameBytes);
}

// Processes that only spin, one a core, as a loaded machine has; killed
// when the object goes.
class CpuHogs {
public:
    CpuHogs()
    {
        const long cores = std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
        for (long i = 0; i < cores; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                for (volatile unsigned long n = 0;; n = n + 1) {
                }
            }
            if (pid > 0)
                m_pids.push_back(pid);
        }
    }
    ~CpuHogs()
    {
        for (const pid_t pid : m_pids) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    CpuHogs(const CpuHogs&) = delete;
    CpuHogs& operator=(const CpuHogs&) = delete;

private:
    std::vector<pid_t> m_pids;
};

// With bytes always waiting, a stop signal is still taken at once: on a
// loaded machine at full speed, only the frame in hand (and those on their
// way while the folder was read) is written after it, and the end follows.
// The recorder has less of the CPU than the simulator, so the line never
// runs dry; before, the signal then stayed pending: seconds, and thousands
// of files.
TEST(CaptureProcess, StopSignalIsTakenWhileTheLineIsBusyOnALoadedMachine)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("frames"));
    QString path;
    std::unique_ptr<Child> sim(startSim({"--max", "--pattern", "noise"}, &path));
    std::unique_ptr<Child> capture(startCapture({"--device", path, "--out", out, "--format", "bmp"},
                                                [] { ::setpriority(PRIO_PROCESS, 0, 19); }));
    ASSERT_TRUE(waitUntil([&] { return allEntries(out).size() >= 50; }));
    const CpuHogs hogs;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const qint64 before = allEntries(out).size();
    QElapsedTimer timer;
    timer.start();
    capture->signal(SIGINT);
    const int status = capture->finish(30000);
    const qint64 elapsed = timer.elapsed();
    std::cout << "[ figure   ] from SIGINT to the end beside " << ::sysconf(_SC_NPROCESSORS_ONLN)
              << " CPU hogs: " << elapsed << " ms\n";
    EXPECT_EQ(status, 0) << capture->errors().toStdString();
    // A bound that catches a hang, not a speed target: the seconds to the end
    // are the recorder's share of the CPU (7.6 s once beside the hogs and a
    // niced build). A signal taken late shows in the files written after it.
    EXPECT_LT(elapsed, 25000) << "ms from the signal to the end";
    const Summary summary = parseSummary(capture->errors());
    ASSERT_TRUE(summary.found) << capture->errors().toStdString();
    std::cout << "[ figure   ] files written after it: " << summary.frames - before << "\n";
    EXPECT_LE(summary.frames - before, 100) << "files written after the signal";
    EXPECT_TRUE(hiddenEntries(out).isEmpty()) << hiddenEntries(out).join(' ').toStdString();
}

// The simulator hangs up once the reader has every byte, not while some
// are still inside the terminal pair: many pairs at once on a loaded
// machine, with --frames and with --replay. Before, a few recorders in
// forty lost the end of the last frame and said the device went away.
TEST(CaptureProcess, TheSimulatorHangsUpOnlyOnceTheReaderHasEverything)
{
    constexpr int kPairs = 40;
    constexpr int kFrames = 5;
    QTemporaryDir dir;
    const QString replay = dir.filePath(QStringLiteral("five.bin"));
    writeFile(replay, simStream(sim::Pattern::Moving, 160, 120, sim::Protocol::Default, 255, kFrames));
    const CpuHogs hogs;
    const struct {
        const char* what;
        QStringList sim;
    } modes[] = {
        {"--frames", {"--frames", QString::number(kFrames), "--pattern", "moving", "--baud", "921600"}},
        {"--replay", {"--replay", replay, "--baud", "921600"}},
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.what);
        std::vector<std::unique_ptr<Child>> sims, captures;
        std::vector<QString> outs;
        for (int i = 0; i < kPairs; ++i) {
            QString path;
            sims.emplace_back(startSim(mode.sim, &path));
            ASSERT_FALSE(path.isEmpty());
            outs.push_back(dir.filePath(QStringLiteral("%1-%2").arg(mode.what + 2).arg(i)));
            // Readers slower than the simulators, as on a busy machine.
            captures.emplace_back(startCapture({"--device", path, "--format", "pgm", "--frames",
                                                QString::number(kFrames), "--out", outs.back()},
                                               [] { ::setpriority(PRIO_PROCESS, 0, 19); }));
        }
        int whole = 0;
        for (int i = 0; i < kPairs; ++i) {
            const int status = captures[i]->finish(120000);
            const QStringList files = allEntries(outs[i]);
            EXPECT_EQ(status, 0) << i << ": " << captures[i]->errors().toStdString();
            EXPECT_EQ(files, frameNames(kFrames, "pgm")) << i;
            whole += status == 0 && files == frameNames(kFrames, "pgm");
            EXPECT_EQ(sims[i]->finish(30000), 0) << i;
        }
        std::cout << "[ figure   ] " << mode.what << ": " << whole << " of " << kPairs << " recorders got every frame\n";
    }
}

TEST(CaptureProcess, ProgressIsRefreshedOnlyOnATerminal)
{
    // stderr on a pseudo-terminal of the test's own.
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.isValid());
    const QByteArray terminalPath = QFile::encodeName(terminal.slavePath());
    QString path;
    std::unique_ptr<Child> sim(startSim({"--baud", "192000"}, &path));
    QTemporaryDir dir;
    std::unique_ptr<Child> capture(
        startCapture({"--device", path, "--out", dir.path(), "--format", "pgm", "--seconds", "3"}, [terminalPath] {
            const int fd = ::open(terminalPath.constData(), O_RDWR | O_NOCTTY);
            if (fd >= 0)
                ::dup2(fd, STDERR_FILENO);
        }));
    EXPECT_EQ(capture->finish(), 0);
    QByteArray shown;
    char buffer[4096];
    for (ssize_t n; (n = ::read(terminal.masterFd(), buffer, sizeof buffer)) > 0;)
        shown.append(buffer, n);
    const QString text = QString::fromLocal8Bit(shown);
    // About twice a second for three seconds, each refresh drawn over the last.
    EXPECT_GE(text.count(QStringLiteral("\rvarnock-capture: ")), 3) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" frames/s, "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" bytes/s, 0 rows resynchronised by a flag\x1b[K")))
        << text.toStdString();
    // Then the line is cleared for the summary, which ends the output.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\r\x1b\\[Kvarnock-capture: \\d+ frames?, \\d+ bytes in "
                                                                "[0-9.]+ s \\([^\r]*\n$"))))
        << text.toStdString();
}

TEST(CaptureProcess, PortNamesTheSameDeviceAsTheViewer)
{
    QString path;
    std::unique_ptr<Child> sim(startSim({"--max", "--link", "com4", "--cols", "8", "--rows", "2", "--frames", "2"}, &path));
    QTemporaryDir dir;
    std::unique_ptr<Child> capture(startCapture(
        {"--port", "COM4", "--cols", "8", "--rows", "2", "--out", dir.path(), "--format", "pgm", "--frames", "2"}));
    EXPECT_EQ(capture->finish(), 0) << capture->errors().toStdString();
    expectFrames(dir.path(), "pgm",
                 {sim::patternPixels(sim::Pattern::Gradient, 8, 2, 0), sim::patternPixels(sim::Pattern::Gradient, 8, 2, 1)},
                 8, 2);
}

// A process that has ended, its pid not yet reused.
qint64 deadPid()
{
    QProcess done;
    done.start(QStringLiteral("true"), {});
    const qint64 pid = done.waitForStarted(10000) ? done.processId() : 0;
    done.waitForFinished(10000);
    return pid > 0 ? pid : 999999999;
}

// Two recorders into one folder: a recorder removes only the unfinished
// files of runs that are gone, never those another live recorder is
// writing; and two recorders of different formats there both succeed.
TEST(CaptureProcess, TwoRecordersInOneFolderKeepEachOthersFiles)
{
    QTemporaryDir dir;
    const QString out = dir.path();
    // A live run's file (this test's pid stands for the other recorder),
    // a dead run's, and one of the older form that names no run.
    const QString live = QStringLiteral(".frame-000001.png.%1.Ab12Cd").arg(::getpid());
    const QString dead = QStringLiteral(".frame-000002.png.%1.Ab12Cd").arg(deadPid());
    const QString older = QStringLiteral(".frame-000003.png.Ab12Cd");
    for (const QString& name : {live, dead, older})
        writeFile(out + '/' + name, {1, 2, 3});
    QString path;
    std::unique_ptr<Child> sim(startSim({"--max", "--cols", "8", "--rows", "2", "--frames", "2"}, &path));
    std::unique_ptr<Child> capture(startCapture({"--device", path, "--cols", "8", "--rows", "2", "--out", out,
                                                 "--format", "pgm", "--frames", "2"}));
    EXPECT_EQ(capture->finish(), 0) << capture->errors().toStdString();
    EXPECT_TRUE(capture->errors().startsWith(
        QStringLiteral("varnock-capture: removed 2 unfinished frame files of a run that was killed from ") + out))
        << capture->errors().toStdString();
    EXPECT_EQ(hiddenEntries(out), QStringList{live});
    QFile::remove(out + '/' + live);

    // The real thing: big PNG frames, each a while under its hidden name,
    // while a second recorder of BMP frames starts into the folder again and again.
    const QStringList big = frameArgs(1500, 1500, false, 255);
    QString first;
    std::unique_ptr<Child> bigSim(startSim(QStringList{"--max", "--pattern", "noise", "--frames", "6"} + big, &first));
    std::unique_ptr<Child> pngs(
        startCapture(QStringList{"--device", first, "--out", out, "--format", "png", "--frames", "6"} + big));
    for (int round = 0; round < 8 && pngs->running(); ++round) {
        SCOPED_TRACE(round);
        QString second;
        std::unique_ptr<Child> smallSim(startSim({"--max", "--cols", "8", "--rows", "2", "--frames", "1"}, &second));
        std::unique_ptr<Child> bmps(startCapture({"--device", second, "--cols", "8", "--rows", "2", "--out", out,
                                                  "--format", "bmp", "--frames", "1"}));
        EXPECT_EQ(bmps->finish(), 0) << bmps->errors().toStdString();
    }
    EXPECT_EQ(pngs->finish(60000), 0) << pngs->errors().toStdString();
    QStringList expected = frameNames(1, "bmp") + frameNames(6, "png") + frameNames(2, "pgm");
    expected.sort();
    EXPECT_EQ(allEntries(out), expected);
}

// A relative --device names a file in the working folder, for both programs,
// never one under /dev: the simulator writes to "line", the recorder reads
// "sub/vtty", each a link made in the folder the program runs in.
TEST(CaptureProcess, RelativeDeviceIsAPathInTheWorkingFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QByteArray folder = QFile::encodeName(dir.path());
    const auto inFolder = [folder] {
        if (::chdir(folder.constData()) != 0)
            ::_exit(127);
    };

    PseudoTerminal line;
    ASSERT_TRUE(line.isValid());
    ASSERT_TRUE(QFile::link(line.slavePath(), dir.filePath(QStringLiteral("line"))));
    Child toLine(SimChild::program(), {"--device", "line", "--cols", "8", "--rows", "2"}, inFolder);
    ASSERT_EQ(toLine.firstLine(), QStringLiteral("./line")) << toLine.errors().toStdString();
    pollfd pfd = {line.masterFd(), POLLIN, 0};
    EXPECT_EQ(::poll(&pfd, 1, 5000), 1) << "nothing came through the relative device";
    toLine.signal(SIGTERM);
    EXPECT_EQ(toLine.finish(), 0) << toLine.errors().toStdString();

    QString path;
    std::unique_ptr<Child> sim(startSim({"--max", "--cols", "8", "--rows", "2", "--frames", "2"}, &path));
    ASSERT_TRUE(QFile::link(path, dir.filePath(QStringLiteral("sub/vtty"))));
    Child capture(QStringLiteral(VARNOCK_CAPTURE_PATH),
                  {"--device", "sub/vtty", "--cols", "8", "--rows", "2", "--out", "frames", "--format", "pgm",
                   "--frames", "2"},
                  inFolder);
    EXPECT_EQ(capture.finish(), 0) << capture.errors().toStdString();
    EXPECT_EQ(allEntries(dir.filePath(QStringLiteral("frames"))), frameNames(2, "pgm"));
}

// The README's "varnock-sim --link com7 & varnock-capture --port COM7": both
// start at the same instant, and the recorder waits the moment it takes the
// link to appear.
TEST(CaptureProcess, PortOfASimulatorStartedAtTheSameInstantIsFound)
{
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir dir;
        Child sim(SimChild::program(), {"--link", "com7", "--max", "--cols", "8", "--rows", "2", "--frames", "2"});
        Child capture(QStringLiteral(VARNOCK_CAPTURE_PATH), {"--port", "COM7", "--cols", "8", "--rows", "2", "--out",
                                                            dir.path(), "--format", "pgm", "--frames", "2"});
        EXPECT_EQ(capture.finish(), 0) << capture.errors().toStdString();
        EXPECT_EQ(allEntries(dir.path()), frameNames(2, "pgm"));
        EXPECT_EQ(sim.finish(), 0) << sim.errors().toStdString();
    }
}

// Runs the recorder in folder (the working folder of relative paths).
std::unique_ptr<Child> startCaptureIn(const QString& folder, const QStringList& args)
{
    const QByteArray path = QFile::encodeName(folder);
    return std::unique_ptr<Child>(startCapture(args, [path] {
        if (::chdir(path.constData()) != 0)
            ::_exit(127);
    }));
}

// --raw under a name a frame will take in --out is refused before anything is
// opened or made, however the two paths are spelled; any other name is fine.
TEST(CaptureProcess, RawThatAFrameWouldReplaceIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("linked"))));
    const QString absolute = QDir(dir.path()).canonicalPath();
    const struct {
        QStringList args;  // after --device /nonexistent/tty
        bool refused;
    } cases[] = {
        {{"--out", "shots", "--raw", "shots/frame-000003.png"}, true},
        {{"--out", "shots/", "--raw", "./shots/../shots/frame-000001.png"}, true},
        {{"--out", "shots", "--raw", absolute + "/shots/frame-000002.png"}, true},
        {{"--out", absolute + "/shots/new", "--raw", "shots/new/frame-1000000.png"}, true},
        {{"--out", "linked", "--raw", "real/frame-000001.bmp", "--format", "bmp"}, true},
        {{"--out", "real", "--raw", "linked/frame-000004.pgm", "--format", "pgm", "--frames", "4"}, true},
        {{"--raw", "frame-000001.png"}, true},  // --out is the working folder
        {{"--out", "shots", "--raw", "shots/frame-000003.bmp"}, false},
        {{"--out", "shots", "--raw", "shots/frame-3.png"}, false},
        {{"--out", "shots", "--raw", "shots/frame-000000.png"}, false},
        {{"--out", "shots", "--raw", "shots/rec.bin"}, false},
        {{"--out", "shots", "--raw", "shots/sub/frame-000001.png"}, false},
        {{"--out", "shots", "--raw", "frame-000001.png"}, false},
        {{"--out", "shots", "--raw", "shots/frame-000003.png", "--frames", "2"}, false},
        {{"--raw", "frame-000001.png", "--frames", "0"}, false},  // no frames at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        std::unique_ptr<Child> capture(startCaptureIn(dir.path(), QStringList{"--device", "/nonexistent/tty"} + c.args));
        if (c.refused) {
            EXPECT_EQ(capture->finish(), 2);
            const QString message = capture->errors();
            EXPECT_TRUE(message.startsWith(QStringLiteral("varnock-capture: --raw "))) << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral(" is where frame "))) << message.toStdString();
            EXPECT_EQ(message.count('\n'), 1) << message.toStdString();
        } else {
            EXPECT_EQ(capture->finish(), 1) << "refused for the device only";
            EXPECT_TRUE(capture->errors().startsWith(QStringLiteral("varnock-capture: cannot open /nonexistent/tty")));
        }
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("shots")))) << "nothing is made for a refused run";
    }
}

// A run that cannot open its recording makes no folder; one that starts
// removes the hidden files a killed run left behind (its own kind only) and
// says how many.
TEST(CaptureProcess, FoldersOnlyForARunThatStartsAndLeftoversOfAKilledRunGo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("kept")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("rec-folder")));
    const struct {
        const char* out;
        const char* raw;
    } refused[] = {
        {"new/a/b", "missing/rec.bin"},
        {"new/a/b", "rec-folder"},
        {"kept/a", "missing/rec.bin"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.out) + " " + c.raw);
        QString path;
        std::unique_ptr<Child> sim(startSim({"--cols", "8", "--rows", "2"}, &path));
        std::unique_ptr<Child> capture(startCaptureIn(
            dir.path(), {"--device", path, "--cols", "8", "--rows", "2", "--out", c.out, "--raw", c.raw}));
        EXPECT_EQ(capture->finish(), 1);
        EXPECT_TRUE(capture->errors().startsWith(QStringLiteral("varnock-capture: cannot write ")))
            << capture->errors().toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("new"))));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("kept/a"))));
        EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("kept"))).isDir()) << "a folder that was there stays";
    }

    // What a run killed while writing frames 3 and 4 (of another format) left.
    const QString out = dir.filePath(QStringLiteral("kept"));
    const QStringList leftovers = {".frame-000003.pgm.a1B2c3", ".frame-000004.png.ZZZZZZ"};
    const QStringList others = {".frame-000003.pgm.tmp", ".frame-000003.pgm.a1B2c", ".rec.bin.a1B2c3",
                                "frame-000009.pgm", "notes.txt"};
    for (const QString& name : leftovers + others)
        writeFile(out + '/' + name, {1, 2, 3});
    QString path;
    std::unique_ptr<Child> sim(startSim({"--max", "--cols", "8", "--rows", "2", "--frames", "2"}, &path));
    std::unique_ptr<Child> capture(startCapture({"--device", path, "--cols", "8", "--rows", "2", "--out", out,
                                                 "--format", "pgm", "--frames", "2"}));
    EXPECT_EQ(capture->finish(), 0) << capture->errors().toStdString();
    const QStringList lines = capture->errors().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << capture->errors().toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("varnock-capture: removed 2 unfinished frame files of a run that was killed from ")
                            + out);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("varnock-capture: 2 frames, ")));
    QStringList expected = others + frameNames(2, "pgm");
    QStringList entries = allEntries(out);
    expected.sort();
    entries.sort();
    EXPECT_EQ(entries, expected);
}

// --raw through a link is the file the link names, there or not yet:
// "ln -s frame-000001.png o/alias.bin" would have the raw bytes replaced by
// frame 1's file.
TEST(CaptureProcess, RawThroughALinkToAFramesNameIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("o")));
    const QString o = QDir(dir.path()).canonicalPath() + QStringLiteral("/o");
    ASSERT_TRUE(QFile::link(QStringLiteral("frame-000001.png"), o + QStringLiteral("/alias.bin")));
    ASSERT_TRUE(QFile::link(QStringLiteral("alias.bin"), o + QStringLiteral("/chain.bin")));
    ASSERT_TRUE(QFile::link(o + QStringLiteral("/frame-000002.png"), dir.filePath(QStringLiteral("rec.bin"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("notes.bin"), o + QStringLiteral("/other.bin")));
    const struct {
        const char* raw;
        bool refused;
    } cases[] = {
        {"o/alias.bin", true},
        {"o/chain.bin", true},
        {"rec.bin", true},
        {"o/other.bin", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        std::unique_ptr<Child> capture(startCaptureIn(
            dir.path(), {"--device", "/nonexistent/tty", "--out", "o", "--raw", QString::fromLatin1(c.raw)}));
        if (c.refused) {
            EXPECT_EQ(capture->finish(), 2);
            EXPECT_TRUE(capture->errors().startsWith(QStringLiteral("varnock-capture: --raw %1 is where frame ")
                                                         .arg(QString::fromLatin1(c.raw))))
                << capture->errors().toStdString();
        } else {
            EXPECT_EQ(capture->finish(), 1) << "refused for the device only";
        }
    }
}

TEST(CaptureProcess, RefusesBadOptionsAndFailuresWithOneLine)
{
    const struct {
        QStringList args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{}, 2, "varnock-capture: say where to read: --port COMn or --device PATH\n"
                "Try 'varnock-capture --help' for the options.\n"},
        {{"--device", "/dev/x", "--format", "gif"}, 2, "varnock-capture: --format is png, bmp or pgm, not \"gif\"\n"},
        {{"--device", "/dev/x", "--bogus"}, 2, "varnock-capture: unknown option \"--bogus\"\n"},
        {{"--device", "/nonexistent/ttyUSB9"}, 1, "varnock-capture: cannot open /nonexistent/ttyUSB9: "},
        {{"--device", "/dev/null"}, 1, "varnock-capture: cannot open /dev/null: "},
        {{"--port", "com15"}, 1, "varnock-capture: COM15 has no device (varnock-ports lists the ports)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        std::unique_ptr<Child> capture(startCapture(c.args));
        EXPECT_EQ(capture->finish(), c.exitCode);
        const QString errors = capture->errors();
        EXPECT_TRUE(errors.startsWith(QString::fromUtf8(c.message))) << errors.toStdString();
        EXPECT_EQ(errors.count('\n'), c.exitCode == 2 ? 2 : 1) << errors.toStdString();
        EXPECT_TRUE(capture->output().isEmpty());
    }

    // A port that cannot be opened leaves an earlier recording as it was.
    QTemporaryDir dir;
    const QString raw = dir.filePath(QStringLiteral("rec.bin"));
    writeFile(raw, {1, 2, 3});
    std::unique_ptr<Child> refused(startCapture({"--device", "/nonexistent/tty", "--raw", raw, "--frames", "0"}));
    EXPECT_EQ(refused->finish(), 1);
    EXPECT_EQ(fileBytes(raw), (Bytes{1, 2, 3}));

    std::unique_ptr<Child> help(startCapture({"--help"}));
    EXPECT_EQ(help->finish(), 0);
    EXPECT_TRUE(help->output().startsWith(QStringLiteral("Usage: varnock-capture")));
    EXPECT_TRUE(help->errors().isEmpty());
    std::unique_ptr<Child> version(startCapture({"--version"}));
    EXPECT_EQ(version->finish(), 0);
    EXPECT_EQ(version->output(), QStringLiteral("varnock-capture (Varnock) " VARNOCK_VERSION "\n"));
}

}  // namespace
}  // namespace varnock::capture
