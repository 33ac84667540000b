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

// Colour and deep pictures in each file format, read back by Qt (and PNM to
// the byte): colour stays colour, deep grey keeps its levels.
TEST(CaptureFiles, ColourAndDeepPicturesKeepWhatTheyHold)
{
    core::Picture rgb;
    rgb.reset(core::PictureKind::Rgb, 3, 2);
    rgb.bytes = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 200, 100, 50, 0, 0, 0};
    QTemporaryDir dir;
    for (const auto& [format, name] : {std::pair{Format::Png, "c.png"}, {Format::Bmp, "c.bmp"}, {Format::Ppm, "c.ppm"}}) {
        SCOPED_TRACE(name);
        Bytes file;
        std::string error;
        ASSERT_TRUE(encodePicture(format, rgb, file, &error)) << error;
        ASSERT_EQ(writeWholeFile(dir.path().toStdString(), name, file.data(), file.size()), "");
        const QImage image(dir.filePath(name));
        ASSERT_EQ(image.size(), QSize(3, 2));
        EXPECT_FALSE(image.isGrayscale());
        for (int i = 0; i < 6; ++i) {
            const QRgb c = image.pixel(i % 3, i / 3);
            EXPECT_EQ((Bytes{static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)), static_cast<uint8_t>(qBlue(c))}),
                      Bytes(rgb.bytes.begin() + 3 * i, rgb.bytes.begin() + 3 * i + 3)) << i;
        }
        if (format == Format::Bmp) {
            EXPECT_EQ(file[28], 24) << "24 bits a pixel";
        }
    }
    Bytes ppm;
    ASSERT_TRUE(encodePicture(Format::Ppm, rgb, ppm, nullptr));
    const std::string header = "P6\n3 2\n255\n";
    Bytes expected(header.begin(), header.end());
    expected.insert(expected.end(), rgb.bytes.begin(), rgb.bytes.end());
    EXPECT_EQ(ppm, expected);
    EXPECT_FALSE(encodePicture(Format::Pgm, rgb, ppm, nullptr)) << "no colour in a PGM file";

    // 12 significant bits: PGM with maximum 4095, two bytes a level, high
    // byte first; PNG 16-bit grey with the levels spread over 0..65535.
    core::Picture deep;
    deep.reset(core::PictureKind::Grey16, 3, 1, 4095);
    deep.levels = {0, 0x0ABC, 4095};
    Bytes pgm;
    ASSERT_TRUE(encodePicture(Format::Pgm, deep, pgm, nullptr));
    const std::string deepHeader = "P5\n3 1\n4095\n";
    Bytes deepExpected(deepHeader.begin(), deepHeader.end());
    deepExpected.insert(deepExpected.end(), {0, 0, 0x0A, 0xBC, 0x0F, 0xFF});
    EXPECT_EQ(pgm, deepExpected);
    Bytes png;
    ASSERT_TRUE(encodePicture(Format::Png, deep, png, nullptr));
    const QImage image = QImage::fromData(png.data(), static_cast<int>(png.size()), "png");
    ASSERT_EQ(image.format(), QImage::Format_Grayscale16);
    const auto* levels = reinterpret_cast<const uint16_t*>(image.constScanLine(0));
    EXPECT_EQ(levels[0], 0);
    EXPECT_EQ(levels[1], (0x0ABC * 65535 + 2047) / 4095);
    EXPECT_EQ(levels[2], 65535);
}

// A frame's bytes through the pixel format and the colour map into the file.
TEST(CaptureFiles, FramesGoThroughTheirFormatAndMap)
{
    QTemporaryDir dir;
    core::FrameFormat frame{2, 1};
    frame.pixels = core::PixelFormat::Grey16Be;
    frame.bits = 10;
    // Levels 100 and 612 over the range 100:612: the map's two ends.
    FrameFiles files(dir.path().toStdString(), Format::Png, frame, core::Colormap::Iron,
                     core::LevelRange{false, 100, 612});
    ASSERT_EQ(files.prepare(), "");
    ASSERT_EQ(files.write(Bytes{0x00, 100, 0x02, 0x64}), "");
    const QImage image(dir.filePath("frame-000001.png"));
    const auto& iron = core::colormapColours(core::Colormap::Iron);
    EXPECT_EQ(image.pixel(0, 0), qRgb(iron[0][0], iron[0][1], iron[0][2]));
    EXPECT_EQ(image.pixel(1, 0), qRgb(iron[255][0], iron[255][1], iron[255][2]));
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 255, 255)) << "iron ends in white";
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
