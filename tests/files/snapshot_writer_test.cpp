/*
 * Tests saving a picture as a bitmap: what is written at several display depths, what the folder
 * holds afterwards and what the error says when saving fails. Pictures go out through
 * saveSnapshot() and come back through loadFileImage() or as raw bytes, and folder listings show
 * whether a stray file was left behind. Most tests work in a temporary folder; one uses the
 * pictures folder under HOME and deletes it, so the run needs a HOME of its own. The failure cases
 * include a folder blocked by a plain file and a lowered file-size limit for the whole process.
 */
#include "core/bmp_palette.h"
#include "files/file_image.h"
#include "files/snapshot_path.h"
#include "files/snapshot_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace varnock::files {
namespace {

// Colour ramps across, a grey ramp in every fourth row, odd sizes so every
// bit count needs row padding.
QImage VariedPicture(int width = 37, int height = 23)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Runs from 0 at the left edge to 255 at the right; a width of 1 would divide by zero.
            const int grey = (x * 255) / (width - 1);
            image.setPixel(x, y,
                           y % 4 == 0 ? qRgb(grey, grey, grey)
                                      : qRgb((x * 7 + y * 3) & 0xFF, (y * 11) & 0xFF, (x * y * 5) & 0xFF));
        }
    image.setPixel(0, 0, qRgb(255, 255, 255));
    image.setPixel(width - 1, height - 1, qRgb(255, 0, 0));
    return image;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

uint32_t Le32At(const QByteArray& bytes, int at)
{
    uint32_t v = 0;
    // The cast to uint8_t keeps a byte of 0x80 or more from spreading its sign bit over the higher
    // bytes.
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
    return v;
}

QStringList Entries(const QString& folder)
{
    // Hidden entries count too, so a temporary file with a leading dot would show up.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(SnapshotWriter, ReadsBackAtEveryDepth)
{
    struct Case {
        int depth;
        uint16_t bits;
    };
    // Display depth first, then the bits per pixel in the file: 16 is stored as 24, the others as
    // they are.
    const Case cases[] = {{1, 1}, {4, 4}, {8, 8}, {16, 24}, {24, 24}, {32, 32}};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage picture = VariedPicture();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth);
        const QString path = dir.filePath(QString("depth %1.bmp").arg(c.depth));
        const SaveResult saved = saveSnapshot(picture, c.depth, path);
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();

        const QByteArray bytes = ReadAll(path);
        ASSERT_GE(bytes.size(), 54);
        // Offset 2 holds the file's length and offset 28 the bit count, whose low byte is enough
        // for values up to 32.
        EXPECT_EQ(Le32At(bytes, 2), static_cast<uint32_t>(bytes.size()));
        EXPECT_EQ(static_cast<uint8_t>(bytes[28]), c.bits);

        const QImage back = loadFileImage(path);
        ASSERT_FALSE(back.isNull());
        ASSERT_EQ(back.size(), picture.size());
        const auto& palette = varnock::core::bmpPalette(c.bits);
        int mismatches = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb shown = picture.pixel(x, y) & 0xFFFFFFu;
                // With a palette the file can hold only the nearest entry, so that is the expected
                // colour; an empty palette means the colour must survive unchanged.
                const QRgb expected = palette.empty() ? shown : palette[varnock::core::nearestPaletteIndex(palette, shown)];
                if ((back.pixel(x, y) & 0xFFFFFFu) != expected && ++mismatches <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << (back.pixel(x, y) & 0xFFFFFFu)
                                  << " instead of " << expected;
            }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(SnapshotWriter, SecondSaveToTheSameNameReplacesTheFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDateTime when(QDate(2026, 7, 4), QTime(9, 5, 3));
    const QString path = snapshotPath(dir.path(), when);
    QImage first(20, 10, QImage::Format_RGB32);
    first.fill(qRgb(10, 20, 30));
    // Smaller than the first, so left-over bytes or dimensions of the old picture would be
    // noticed.
    QImage second(8, 6, QImage::Format_RGB32);
    second.fill(qRgb(200, 100, 50));

    ASSERT_TRUE(saveSnapshot(first, 32, path).ok);
    ASSERT_TRUE(saveSnapshot(second, 32, snapshotPath(dir.path(), when)).ok);

    EXPECT_EQ(Entries(dir.path()), QStringList{QFileInfo(path).fileName()});
    const QImage back = loadFileImage(path);
    // QImage compares formats as well as pixels, so the loaded picture is first brought to the
    // format of second.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), second);
}

TEST(SnapshotWriter, CreatesTheMissingPicturesFolder)
{
    const QString folder = snapshotFolder();
    ASSERT_TRUE(folder.startsWith(QDir::homePath())) << folder.toStdString();  // the test's own HOME
    // Deletes a whole folder, so the HOME check above must come first: its failure ends the test
    // before this line.
    QDir(folder).removeRecursively();
    const QString path = snapshotPath(folder, QDateTime::currentDateTime());
    const SaveResult saved = saveSnapshot(VariedPicture(), 24, path);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_TRUE(QFileInfo(path).isFile());
    QDir(folder).removeRecursively();
}

TEST(SnapshotWriter, FolderThatCannotBeCreated)
{
    // Permission bits do not stop root, so the folder is blocked another way:
    // one of its parents is a regular file, and no one can make a directory
    // inside a file (ENOTDIR).
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile blocker(dir.filePath("not a folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("keep");
    blocker.close();
    const QString folder = dir.filePath("not a folder/Pictures");
    const QString path = folder + "/2026-7-4 09时05分03秒.bmp";

    const SaveResult saved = saveSnapshot(VariedPicture(), 32, path);
    EXPECT_FALSE(saved.ok);
    EXPECT_TRUE(saved.error.contains(folder)) << saved.error.toStdString();
    EXPECT_TRUE(saved.error.contains("Not a directory", Qt::CaseInsensitive)) << saved.error.toStdString();
    EXPECT_EQ(Entries(dir.path()), QStringList{"not a folder"});
    EXPECT_EQ(ReadAll(blocker.fileName()), QByteArray("keep"));
}

TEST(SnapshotWriter, DeeperDisplaysSaveAtThirtyTwoBits)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The Pictures folder does not exist yet; the first save creates it.
    const QString reference = dir.filePath("Pictures/32.bmp");
    ASSERT_TRUE(saveSnapshot(VariedPicture(), 32, reference).ok);
    for (int depth : {30, 48}) {
        const QString path = dir.filePath(QStringLiteral("Pictures/%1.bmp").arg(depth));
        const SaveResult saved = saveSnapshot(VariedPicture(), depth, path);
        EXPECT_TRUE(saved.ok) << saved.error.toStdString();
        EXPECT_EQ(ReadAll(path), ReadAll(reference)) << "depth " << depth;
    }
}

TEST(SnapshotWriter, AnEmptyPictureLeavesNoTrace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Pictures/x.bmp");
    EXPECT_TRUE(saveSnapshot(QImage(), 32, path).error.contains(path));
    // Not even the Pictures folder may appear, so the picture has to be checked before the folder
    // is made.
    EXPECT_TRUE(Entries(dir.path()).isEmpty());
}

// A file-size limit stands in for a full disk: writes past it fail with
// EFBIG (SIGXFSZ ignored) part way through the file. Restored on leaving.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // SIGXFSZ ends the process by default, so it is ignored before the limit drops, and its
        // handler returns only after the limit is back.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        // Only the soft limit changes; with the hard one untouched, an unprivileged process may
        // raise it again.
        limit.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_set = false;
};

TEST(SnapshotWriter, WriteThatFailsPartWayKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("2026-7-4 09时05分03秒.bmp");
    const QString fresh = dir.filePath("fresh.bmp");
    QImage old(4, 4, QImage::Format_RGB32);
    old.fill(qRgb(1, 2, 3));
    ASSERT_TRUE(saveSnapshot(old, 32, path).ok);
    const QByteArray before = ReadAll(path);
    const QImage big = VariedPicture(200, 100);  // 80054 bytes at 32 bits

    SaveResult replaced, created;
    {
        // The braces end the limit before the checks, as it covers any file the process writes,
        // including a test report. At 10000 bytes the picture of 200 * 100 * 4 + 54 bytes fails
        // after about an eighth.
        FileSizeLimit limit(10000);
        ASSERT_TRUE(limit.isSet());
        replaced = saveSnapshot(big, 32, path);
        created = saveSnapshot(big, 32, fresh);
    }

    for (const SaveResult* r : {&replaced, &created}) {
        EXPECT_FALSE(r->ok);
        EXPECT_TRUE(r->error.contains("too large", Qt::CaseInsensitive)) << r->error.toStdString();
    }
    EXPECT_TRUE(replaced.error.contains(path)) << replaced.error.toStdString();
    EXPECT_TRUE(created.error.contains(fresh)) << created.error.toStdString();
    // Neither fresh.bmp nor a temporary file may remain, only the old picture with its old bytes.
    EXPECT_EQ(Entries(dir.path()), QStringList{QFileInfo(path).fileName()});
    EXPECT_EQ(ReadAll(path), before);
}

TEST(snapshotPath, FolderSlashNameFromOneReading)
{
    const QDateTime when(QDate(2026, 7, 4), QTime(9, 5, 3));
    // Month and day carry no leading zero, while hour, minute and second are padded to two digits:
    // 7-4 beside 09, 05 and 03.
    EXPECT_EQ(snapshotPath("/data/pics", when), QString("/data/pics/2026-7-4 09时05分03秒.bmp"));
    EXPECT_EQ(snapshotPath("/data/pics", QDateTime(QDate(2027, 1, 1), QTime(0, 0))),
              QString("/data/pics/2027-1-1 00时00分00秒.bmp"));
    // A reading in UTC is named after the local time it stands for.
    EXPECT_EQ(snapshotPath("/p", when.toUTC()), snapshotPath("/p", when));
}

}  // namespace
}  // namespace varnock::files
