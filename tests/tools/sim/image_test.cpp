/*
 * Checks how a picture file becomes the grey pixels of one frame. Each test writes a file into a
 * temporary folder, has loadGreyImage read it at a given frame size, and compares the returned
 * row-major bytes. On failure the loader returns no pixels and puts the reason into the error
 * string.
 */
#include "tools/sim/image.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace varnock::sim {
namespace {

class SimImage : public testing::Test {
protected:
    QString save(const QImage& image, const char* name)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path)) << name;
        return path;
    }

    // One folder per test; it is removed with its files when the fixture is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(SimImage, GreyPictureAtItsOwnSizeKeepsEveryByte)
{
    QImage grey(4, 3, QImage::Format_Grayscale8);
    std::vector<uint8_t> expected;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            // The largest value is 2 * 80 + 3 * 17 = 211, so nothing wraps and all twelve pixels
            // differ.
            const auto v = static_cast<uint8_t>(y * 80 + x * 17);
            grey.scanLine(y)[x] = v;
            expected.push_back(v);
        }
    }
    for (const char* name : {"grey.png", "grey.bmp"}) {
        SCOPED_TRACE(name);
        QString error;
        const auto pixels = loadGreyImage(save(grey, name), 4, 3, &error);
        ASSERT_TRUE(pixels) << error.toStdString();
        EXPECT_EQ(*pixels, expected);
    }
}

TEST_F(SimImage, ColourTurnsGreyAndScalesToTheFrame)
{
    // Left half white, right half black, 10 x 7 scaled (without keeping the
    // aspect ratio) to 4 x 2.
    QImage colour(10, 7, QImage::Format_RGB32);
    colour.fill(Qt::black);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5; ++x)
            colour.setPixel(x, y, qRgb(255, 255, 255));
    QString error;
    const auto pixels = loadGreyImage(save(colour, "colour.png"), 4, 2, &error);
    ASSERT_TRUE(pixels) << error.toStdString();
    ASSERT_EQ(pixels->size(), 8u);
    // Only the outer columns are checked: they lie well inside the white and black halves, while
    // smooth scaling may blend the columns next to the edge.
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ((*pixels)[static_cast<std::size_t>(y * 4)], 255);
        EXPECT_EQ((*pixels)[static_cast<std::size_t>(y * 4 + 3)], 0);
    }

    // A pure colour gives the grey level Qt gives it, on every pixel.
    QImage red(3, 3, QImage::Format_RGB32);
    red.fill(qRgb(200, 0, 0));
    // Asking Qt for the level keeps its colour weights out of the test.
    const uint8_t level = red.convertToFormat(QImage::Format_Grayscale8).constScanLine(0)[0];
    EXPECT_GT(level, 0);
    EXPECT_LT(level, 200);
    const auto reds = loadGreyImage(save(red, "red.png"), 5, 1, &error);
    ASSERT_TRUE(reds);
    EXPECT_EQ(*reds, std::vector<uint8_t>(5, level));
}

TEST_F(SimImage, UnreadableFilesFailWithTheReason)
{
    QFile junk(m_dir.filePath("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture at all");
    junk.close();
    // Three ways to fail: no such file, a file that is no picture despite its name, and a folder.
    for (const QString& path : {m_dir.filePath("missing.png"), junk.fileName(), m_dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        QString error;
        EXPECT_FALSE(loadGreyImage(path, 4, 3, &error));
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
    }
}

}  // namespace
}  // namespace varnock::sim
