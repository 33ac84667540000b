// Frame pictures as files: each format read back by Qt gives the same grey
// levels, a file appears whole and replaces the one before, the writer thread
// keeps the order. The failures are the platforms' own (files_*_test.cpp).
#include "tools/capture/encode.h"
#include "tools/capture/file.h"
#include "tools/capture/frames.h"
#include "tools/capture/queue.h"
#include "tests/tools/capture/file_bytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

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

TEST(CaptureFiles, EachFormatReadsBackAsTheSameGreys)
{
    const Bytes pixels = testPixels();
    const struct {
        Format format;
        const char* name;
        QImage::Format qtFormat;
    } cases[] = {
        {Format::Png, "f.png", QImage::Format_Grayscale8},
        {Format::Bmp, "f.bmp", QImage::Format_Indexed8},
        {Format::Pgm, "f.pgm", QImage::Format_Grayscale8},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file;
        std::string error;
        ASSERT_TRUE(encodePicture(c.format, pixels, 7, 3, file, &error)) << error;
        ASSERT_EQ(writeWholeFile(dir.path().toStdString(), c.name, file.data(), file.size()), "");
        QImageReader reader(dir.filePath(c.name));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.format(), c.qtFormat);
        ASSERT_EQ(image.size(), QSize(7, 3));
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 7; ++x) {
                const QRgb rgb = image.pixel(x, y);
                const int level = pixels[static_cast<std::size_t>(y * 7 + x)];
                EXPECT_TRUE(qRed(rgb) == level && qGreen(rgb) == level && qBlue(rgb) == level)
                    << x << "," << y << ": " << std::hex << rgb << " for " << std::dec << level;
            }
        }
    }

    // PGM to the byte: the header, then the levels as they are.
    Bytes pgm;
    ASSERT_TRUE(encodePicture(Format::Pgm, pixels, 7, 3, pgm, nullptr));
    const std::string header = "P5\n7 3\n255\n";
    Bytes expected(header.begin(), header.end());
    expected.insert(expected.end(), pixels.begin(), pixels.end());
    EXPECT_EQ(pgm, expected);
}

TEST(CaptureFiles, WholeFileReplacesAndLeavesNothingElse)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const Bytes first(1000, 1), second(10, 2);
    EXPECT_EQ(writeWholeFile(folder, "frame-000001.pgm", first.data(), first.size()), "");
    EXPECT_EQ(writeWholeFile(folder, "frame-000001.pgm", second.data(), second.size()), "");
    EXPECT_EQ(fileBytes(dir.filePath("frame-000001.pgm")), second);
    EXPECT_EQ(allEntries(dir.path()), QStringList{"frame-000001.pgm"});
    // Readable like any file the user makes, not private as a temporary file is.
    EXPECT_TRUE(QFile::permissions(dir.filePath("frame-000001.pgm")) & QFileDevice::ReadOther);
}

TEST(CaptureFiles, FramesAreNumberedInAFolderMadeForThem)
{
    QTemporaryDir dir;
    const std::string folder = dir.filePath("a/b").toStdString();
    FrameFiles files(folder, Format::Pgm, 7, 3);
    ASSERT_EQ(files.prepare(), "");
    const Bytes pixels = testPixels();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(files.write(pixels), "");
    EXPECT_EQ(files.written(), 3u);
    EXPECT_EQ(allEntries(QString::fromStdString(folder)),
              (QStringList{"frame-000001.pgm", "frame-000002.pgm", "frame-000003.pgm"}));

    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    FrameFiles onAFile(dir.filePath("plain").toStdString(), Format::Png, 7, 3);
    EXPECT_NE(onAFile.prepare(), "");
}

// The writer thread keeps the order and waits for room rather than dropping
// a picture.
TEST(CaptureFiles, QueuedFramesAreWrittenInOrder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("q"));
    FrameFiles files(folder.toStdString(), Format::Pgm, 7, 3);
    ASSERT_EQ(files.prepare(), "");
    {
        FrameQueue queue(files, 1);  // room for one picture waiting: the pusher waits for the disk
        Bytes pixels = testPixels();
        for (int i = 0; i < 40; ++i) {
            pixels[0] = static_cast<uint8_t>(i);
            ASSERT_TRUE(queue.push(pixels));
        }
        EXPECT_EQ(queue.pushed(), 40u);
        EXPECT_EQ(queue.finish(), "");
        EXPECT_EQ(queue.written(), 40u);
        EXPECT_FALSE(queue.failed());
    }
    const QStringList names = allEntries(folder);
    ASSERT_EQ(names.size(), 40);
    for (int i = 0; i < 40; ++i) {
        const Bytes file = fileBytes(folder + '/' + names[i]);
        ASSERT_EQ(file.size(), 11u + 21u);
        EXPECT_EQ(file[11], i) << names[i].toStdString();  // the first pixel, after "P5\n7 3\n255\n"
    }
}

}  // namespace
}  // namespace varnock::capture
