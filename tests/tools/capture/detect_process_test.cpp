// varnock-capture --detect as the real program, on the real simulator's
// pseudo-terminal and on recordings: the answer on stdout, the exit status,
// the raw file, and what it says for noise and for a stream too slow.
#include "tests/driver/child_process.h"
#include "tests/driver/sim_child.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <memory>

using namespace varnock::driver;

namespace varnock::capture {
namespace {

struct Finished {
    int status = -1;
    QStringList lines;  // stdout
    QString errors;
};

Finished runCapture(const QStringList& args, int timeoutMs = 40000)
{
    ChildProcess capture(QStringLiteral(VARNOCK_CAPTURE_PATH), args);
    EXPECT_TRUE(capture.started()) << capture.startError().toStdString();
    Finished run;
    run.status = capture.finish(timeoutMs);
    run.lines = capture.output().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = capture.errors();
    return run;
}

std::unique_ptr<ChildProcess> startSim(const QStringList& args, QString* path)
{
    auto sim = std::make_unique<ChildProcess>(SimChild::program(), args);
    EXPECT_TRUE(sim->started());
    *path = sim->firstLine();
    EXPECT_FALSE(path->isEmpty());
    return sim;
}

QString joined(const Finished& run)
{
    return run.lines.join(QLatin1Char('\n')) + QStringLiteral("\n[stderr] ") + run.errors;
}

TEST(CaptureDetect, TellsTheSimulatorsShapeOnTheLineAndAgainFromItsRecording)
{
    QTemporaryDir dir;
    QString path;
    // A scene that moves, in the custom protocol with flag 7, paced at 921600 baud.
    const auto sim = startSim({"--pattern", "moving", "--cols", "96", "--rows", "40", "--protocol", "custom", "--flag",
                               "7", "--baud", "921600"},
                              &path);
    const QString raw = dir.filePath(QStringLiteral("stream.bin"));
    const Finished live = runCapture({"--device", path, "--baud", "921600", "--detect", "--raw", raw});
    ASSERT_EQ(live.status, 0) << joined(live).toStdString();
    ASSERT_GE(live.lines.size(), 3) << joined(live).toStdString();
    EXPECT_EQ(live.lines[0], QStringLiteral("--cols 96 --rows 40 --protocol custom --flag 7 --pixels grey8"));
    EXPECT_EQ(live.lines[1], QStringLiteral("相素大小：96 × 40  数据协议: 自定义  行起始数据标志位 7"));
    EXPECT_TRUE(live.lines[2].startsWith(QStringLiteral("sure: flag 7 leads every row, every 97 bytes")))
        << live.lines[2].toStdString();
    // It stopped once sure, long before the 10 s it would listen.
    EXPECT_LT(QFileInfo(raw).size(), 921600 / 10 * 5);
    EXPECT_GT(QFileInfo(raw).size(), 97 * 40 * 2);

    // The bytes it read tell the same without the line; a file has no pauses.
    const Finished again = runCapture({"--detect", "--replay", raw});
    ASSERT_EQ(again.status, 0) << joined(again).toStdString();
    EXPECT_EQ(again.lines[0], live.lines[0]);
    EXPECT_EQ(again.lines.last(),
              QStringLiteral("a recording keeps no pauses: the frame length comes from frames that repeat"));
}

TEST(CaptureDetect, PausesGiveTheFrameLengthOfAStillPicture)
{
    QString path;
    // Bars with pauses: no flag could lead the rows, and N comes from the pauses.
    const auto sim = startSim({"--pattern", "bars", "--cols", "64", "--rows", "48", "--gap", "60", "--baud", "921600"},
                              &path);
    // Room for a loaded machine: a reader that falls behind hides the pauses for a while; it stops once sure.
    const Finished run = runCapture({"--device", path, "--baud", "921600", "--detect", "--seconds", "10"});
    ASSERT_EQ(run.status, 0) << joined(run).toStdString();
    EXPECT_EQ(run.lines[0], QStringLiteral("--cols 64 --rows 48 --protocol default --pixels grey8"));
    EXPECT_NE(run.lines[2].indexOf(QStringLiteral("frame length 3072 bytes from the pauses between frames")), -1)
        << run.lines[2].toStdString();
}

TEST(CaptureDetect, NoiseAndAStreamTooSlowAreNotSure)
{
    QString path;
    {
        const auto sim = startSim({"--pattern", "noise", "--baud", "921600"}, &path);
        const Finished run = runCapture({"--device", path, "--baud", "921600", "--detect", "--seconds", "2"});
        EXPECT_EQ(run.status, 1) << joined(run).toStdString();
        ASSERT_FALSE(run.lines.isEmpty());
        EXPECT_TRUE(run.lines[0].startsWith(QStringLiteral("cannot tell: no structure it can use")))
            << joined(run).toStdString();
    }
    {
        // 160 x 120 at 9600 baud: a frame takes 20 s, more than the 2 s given.
        const auto sim = startSim({"--pattern", "moving", "--baud", "9600"}, &path);
        const Finished run = runCapture({"--device", path, "--baud", "9600", "--detect", "--seconds", "2"});
        EXPECT_EQ(run.status, 1) << joined(run).toStdString();
        EXPECT_NE(joined(run).indexOf(QStringLiteral("(the stream is too slow for --seconds: give it more)")), -1)
            << joined(run).toStdString();
    }
}

TEST(CaptureDetect, RefusesWhatItCannotUse)
{
    QTemporaryDir dir;
    // Frame options are what it finds: status 2.
    Finished run = runCapture({"--detect", "--device", "/dev/null", "--cols", "8"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.indexOf(QStringLiteral("--detect finds the frame itself: --cols does not go with it")), -1)
        << run.errors.toStdString();
    // A FIFO could keep the read waiting for ever.
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    run = runCapture({"--detect", "--replay", fifo});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.indexOf(QStringLiteral("--replay wants a regular file")), -1) << run.errors.toStdString();
    // An empty recording: nothing to tell, and it says so.
    const QString empty = dir.filePath(QStringLiteral("empty.bin"));
    QFile(empty).open(QIODevice::WriteOnly);
    run = runCapture({"--detect", "--replay", empty});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.lines.value(0), QStringLiteral("cannot tell: no structure it can use; only 0 bytes came"));
}

}  // namespace
}  // namespace varnock::capture
