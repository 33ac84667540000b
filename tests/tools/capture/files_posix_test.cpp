// Frame files and the raw recording on POSIX when the disk fills up (a file
// size limit stands in for it): no partial file, the old one intact, the raw
// file keeps what came before, the writer thread stops.
#include "tools/capture/file.h"
#include "tools/capture/frames.h"
#include "tools/capture/queue.h"
#include "tests/tools/capture/file_bytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace varnock::capture {
namespace {

using Bytes = std::vector<uint8_t>;

// 7 x 3, every row a different run of levels, 0 and 255 among them.
Bytes testPixels()
{
    Bytes pixels;
    for (int i = 0; i < 21; ++i)
        pixels.push_back(static_cast<uint8_t>(i == 20 ? 255 : i * 37 % 256));
    return pixels;
}

using test::fileBytes;

QStringList allEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// A file size limit for the length of a scope; the signal it would raise is
// ignored so that write() fails with EFBIG, as the recorder arranges.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

TEST(CaptureFiles, FailedWritesLeaveNoPartialFileAndTheOldOneIntact)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const Bytes old(100, 7), big(5000, 9);
    ASSERT_EQ(writeWholeFile(folder, "frame-000001.png", old.data(), old.size()), "");

    {
        const FileSizeLimit limit(4096);
        const std::string error = writeWholeFile(folder, "frame-000001.png", big.data(), big.size());
        EXPECT_EQ(error, "cannot write " + folder + "/frame-000001.png: File too large");
        const std::string another = writeWholeFile(folder, "frame-000002.png", big.data(), big.size());
        EXPECT_NE(another.find("File too large"), std::string::npos) << another;
    }
    EXPECT_EQ(fileBytes(dir.filePath("frame-000001.png")), old);
    EXPECT_EQ(allEntries(dir.path()), QStringList{"frame-000001.png"});

    const std::string missing = writeWholeFile(folder + "/no/such/folder", "f.pgm", old.data(), old.size());
    EXPECT_EQ(missing, "cannot write " + folder + "/no/such/folder/f.pgm: No such file or directory");
}

TEST(CaptureFiles, RawRecordingKeepsWhatWasWrittenBeforeAFailure)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("rec.bin").toStdString();
    RawRecording raw;
    ASSERT_EQ(raw.open(path), "");
    Bytes all;
    for (int i = 0; i < 3; ++i) {
        const Bytes piece(700, static_cast<uint8_t>(i));
        ASSERT_EQ(raw.append(piece.data(), piece.size()), "");
        all.insert(all.end(), piece.begin(), piece.end());
    }
    {
        const FileSizeLimit limit(2500);
        const Bytes piece(700, 3);
        EXPECT_EQ(raw.append(piece.data(), piece.size()), "cannot write " + path + ": File too large");
        all.insert(all.end(), piece.begin(), piece.begin() + 400);  // up to the limit
    }
    EXPECT_EQ(raw.close(), "");
    EXPECT_EQ(fileBytes(QString::fromStdString(path)), all);

    RawRecording nowhere;
    EXPECT_EQ(nowhere.open("/nonexistent-folder/rec.bin"), "cannot write /nonexistent-folder/rec.bin: No such file or directory");
}

// The writer thread stops at the first failed write.
TEST(CaptureFiles, QueueStopsAtTheFirstFailedWrite)
{
    QTemporaryDir dir;
    FrameFiles full(dir.filePath(QStringLiteral("full")).toStdString(), Format::Pgm, 7, 3);
    ASSERT_EQ(full.prepare(), "");
    const FileSizeLimit limit(20);  // smaller than one file
    FrameQueue queue(full, 64);  // three pictures at most: the pushes meet the failure
    int accepted = 0;
    for (int i = 0; i < 1000 && queue.push(testPixels()); ++i)
        ++accepted;
    EXPECT_LT(accepted, 1000);  // refused once the writer failed
    EXPECT_TRUE(queue.failed());
    EXPECT_NE(queue.finish().find("frame-000001.pgm: File too large"), std::string::npos);
    EXPECT_EQ(queue.written(), 0u);
    EXPECT_FALSE(queue.push(testPixels()));
    EXPECT_TRUE(allEntries(dir.filePath(QStringLiteral("full"))).isEmpty());
}

}  // namespace
}  // namespace varnock::capture
