/*
 * Tests loading a bitmap file and drawing it into a surface, largely by a round trip: a computed
 * pattern is saved with saveSnapshot(), read with loadFileImage() and drawn with
 * drawFittedImage(), then compared with what went in. A failure in the writer therefore shows up
 * here too. Many of the refusal cases start from a good file and damage a header field or cut its
 * length, so they rest on the byte layout of a 24-bit bitmap. Files live in the fixture's
 * temporary folder.
 */
#include "files/file_image.h"
#include "files/snapshot_writer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace varnock::files {
namespace {

// Red steps by 3 across, green by 5 down and blue is x ^ y, so a shifted or mirrored picture would
// not match: pixel (90, 10) is 14, 50, 80.
QImage Pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 3 & 0xFF, y * 5 & 0xFF, (x ^ y) & 0xFF));
    return image;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Little-endian, as bitmap headers store numbers: 9000 is 0x2328 and becomes 28 23 00 00. The four
// bytes from at must already exist.
void PutLe32(QByteArray& bytes, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(v >> (8 * i));
}

class FileImage : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

TEST_F(FileImage, SnapshotComesBackPixelForPixel)
{
    // The picture area's own size: scale exactly 1.
    const QImage shown = Pattern(320, 240);
    for (int depth : {24, 32}) {
        const QString file = path(QString("snap%1.bmp").arg(depth));
        ASSERT_TRUE(saveSnapshot(shown, depth, file).ok);
        const QImage loaded = loadFileImage(file);
        ASSERT_FALSE(loaded.isNull());

        QImage surface(320, 240, QImage::Format_RGB32);
        surface.fill(Qt::gray);
        EXPECT_EQ(drawFittedImage(surface, surface.size(), loaded), QRect(0, 0, 320, 240));
        EXPECT_EQ(surface, shown) << "depth " << depth;
    }
}

TEST_F(FileImage, DrawsOnlyTheFittedRectangle)
{
    const QString file = path("square.bmp");
    ASSERT_TRUE(saveSnapshot(Pattern(160, 160), 32, file).ok);
    const QImage loaded = loadFileImage(file);
    ASSERT_FALSE(loaded.isNull());

    // Area 320 x 240 inside a larger surface, as the picture control holds it.
    const QRgb before = qRgb(1, 254, 1);  // no pixel of the pattern has this colour
    QImage surface(330, 250, QImage::Format_RGB32);
    surface.fill(before);
    const QRect drawn = drawFittedImage(surface, QSize(320, 240), loaded);
    // The smaller of 320 / 160 = 2 and 240 / 160 = 1.5 sets the scale, which gives 240 x 240; it
    // sits at the origin, not centred.
    ASSERT_EQ(drawn, QRect(0, 0, 240, 240));
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x) {
            const bool inside = drawn.contains(x, y);
            // Both sides are true for a pixel inside that kept the old colour, and both false for
            // one outside that lost it, so one comparison catches either error.
            if ((surface.pixel(x, y) == before) == inside)
                FAIL() << "pixel " << x << "," << y << (inside ? " left undrawn" : " painted");
        }
    // Nearest pixel, no smoothing: every drawn pixel is one of the source's.
    EXPECT_EQ(surface.pixel(0, 0), loaded.pixel(0, 0));
    // Scale 1.5 leads back to 239 / 1.5 = 159.3, cut to 159; below, 120 and 60 come from 80 and
    // 40.
    EXPECT_EQ(surface.pixel(239, 239), loaded.pixel(159, 159));
    EXPECT_EQ(surface.pixel(120, 60), loaded.pixel(80, 40));
}

TEST_F(FileImage, ShrinksToFillAndIgnoresEmptyArea)
{
    const QString file = path("big.bmp");
    ASSERT_TRUE(saveSnapshot(Pattern(640, 480), 24, file).ok);
    const QImage loaded = loadFileImage(file);
    QImage surface(320, 240, QImage::Format_RGB32);
    surface.fill(Qt::black);
    EXPECT_EQ(drawFittedImage(surface, surface.size(), loaded), QRect(0, 0, 320, 240));
    // Halving takes every second pixel: 319 * 2 = 638 and 239 * 2 = 478.
    EXPECT_EQ(surface.pixel(319, 239), loaded.pixel(638, 478));

    const QImage untouched = surface;
    EXPECT_TRUE(drawFittedImage(surface, QSize(0, 0), loaded).isEmpty());
    EXPECT_TRUE(drawFittedImage(surface, surface.size(), QImage()).isEmpty());
    EXPECT_EQ(surface, untouched);
}

TEST(fileImageRect, FitTableAtTheOrigin)
{
    EXPECT_EQ(fileImageRect(QSize(320, 240), QSize(160, 160)), QRect(0, 0, 240, 240));
    EXPECT_EQ(fileImageRect(QSize(320, 240), QSize(640, 480)), QRect(0, 0, 320, 240));
    // The side is 99 here though 100 / 7 * 7 is 100 on paper, so this row pins down the rounding.
    EXPECT_EQ(fileImageRect(QSize(100, 100), QSize(7, 7)), QRect(0, 0, 99, 99));
    EXPECT_TRUE(fileImageRect(QSize(100, 100), QSize()).isEmpty());
}

TEST_F(FileImage, WhatDoesNotLoadGivesANullImage)
{
    const QString good = path("good.bmp");
    ASSERT_TRUE(saveSnapshot(Pattern(40, 30), 24, good).ok);
    const QByteArray bytes = ReadAll(good);
    // 14 + 40 header bytes, then 30 rows of 40 * 3 = 120 bytes, already a multiple of 4 and so
    // without padding. The offsets patched below depend on this layout.
    ASSERT_EQ(bytes.size(), 54 + 120 * 30);

    QByteArray badMagic = bytes;
    badMagic[0] = 'X';
    QByteArray badBits = bytes;
    badBits[28] = 7;
    QByteArray badInfoSize = bytes;
    PutLe32(badInfoSize, 14, 3);
    QByteArray offsetPastEnd = bytes;
    PutLe32(offsetPastEnd, 10, 1000000);
    // Keeps the headers and five rows of pixels. The size field gets its largest value; the true
    // 10.8 GB would not fit in 32 bits.
    QByteArray huge = bytes.left(54 + 600);  // claims 60000 x 60000 at 24 bits
    PutLe32(huge, 18, 60000);
    PutLe32(huge, 22, 60000);
    PutLe32(huge, 2, 0xFFFFFFFFu);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    Pattern(4, 4).save(&buffer, "PNG");

    const struct {
        const char* what;
        QByteArray content;
    } cases[] = {
        {"empty file", QByteArray()},
        {"file header only", bytes.left(14)},
        {"headers only", bytes.left(54)},
        {"half the pixel rows", bytes.left(54 + 120 * 15)},
        {"one byte short", bytes.left(bytes.size() - 1)},
        {"not BM", badMagic},
        {"7 bits per pixel", badBits},
        {"info header of 3 bytes", badInfoSize},
        {"pixels past the end", offsetPastEnd},
        {"60000 x 60000", huge},
        {"PNG named .bmp", png},
    };
    for (const auto& c : cases) {
        const QString file = path(QString("%1.bmp").arg(c.what));
        ASSERT_TRUE(WriteFile(file, c.content));
        EXPECT_TRUE(loadFileImage(file).isNull()) << c.what;
    }

    // Huge headers on files long enough for all their rows (sparse, so they
    // take no room). 9000 x 9000 would decode to 324 MB: only the reader's
    // allocation limit stands in the way.
    const struct {
        int side;
        qint64 rowBytes;
    } fullLength[] = {{60000, 180000}, {9000, 27000}};
    for (const auto& f : fullLength) {
        const QString file = path(QString("%1 full length.bmp").arg(f.side));
        QByteArray header = huge.left(54);
        PutLe32(header, 18, static_cast<uint32_t>(f.side));
        PutLe32(header, 22, static_cast<uint32_t>(f.side));
        ASSERT_TRUE(WriteFile(file, header));
        // Rows take 3 bytes a pixel: side 9000 gives 27000 a row and 243000054 bytes in all.
        ASSERT_TRUE(QFile::resize(file, 54 + f.rowBytes * f.side));
        EXPECT_TRUE(loadFileImage(file).isNull()) << f.side;
    }
    EXPECT_TRUE(loadFileImage(QString()).isNull());
    EXPECT_TRUE(loadFileImage(path("missing.bmp")).isNull());
    EXPECT_TRUE(loadFileImage(m_dir.path()).isNull());  // a folder
    // The undamaged file still loads, so the refusals above come from the damage and not from a
    // loader that refuses everything.
    EXPECT_FALSE(loadFileImage(good).isNull());
}

}  // namespace
}  // namespace varnock::files
