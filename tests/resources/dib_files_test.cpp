// The .bmp and .ico writers, read back with Qt's own readers.
#include "resources/dib_files.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

namespace {

// An indexed image whose pixels run through the colour table, so that row
// order, nibble order and padding all show.
QImage pattern(int width, int height, int colours)
{
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> table;
    // 37 is odd, so i * 37 modulo 256 differs for each i below 256 and no two entries share a
    // colour: a wrong index shows as a wrong colour. The mask also wraps negative values, as for i
    // = 20, where 255 - 260 = -5 becomes 251.
    for (int i = 0; i < colours; ++i)
        table.append(qRgb((i * 37) & 0xFF, (i * 91) & 0xFF, (255 - i * 13) & 0xFF));
    image.setColorTable(table);
    // With 16 colours, pixel (2, 1) gets index (6 + 7) % 16 = 13.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, uint((x * 3 + y * 7) % colours));
    return image;
}

// An image that fails to decode ends the list early, so the caller's check of the list size
// reports it. The explicit jump moves on to the next picture of an icon file.
QList<QImage> readAll(const QByteArray& bytes, const char* format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    QList<QImage> images;
    for (int i = 0; i < reader.imageCount(); ++i) {
        QImage image = reader.read();
        if (image.isNull())
            break;
        images.append(image);
        reader.jumpToNextImage();
    }
    return images;
}

// ASSERT leaves just this helper, so the calling test goes on with its next image. Sizes are
// compared first because the loops read both images by the expected size.
void expectSamePixels(const QImage& actual, const QImage& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            ASSERT_EQ(actual.pixel(x, y) | 0xFF000000u, expected.pixel(x, y)) << what << " at " << x << "," << y;
}

// The uchar casts keep bytes from 0x80 up from being sign-extended. Bytes 36 04 00 00 give 0x436 =
// 1078.
quint32 le32(const QByteArray& b, int at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16
        | quint32(uchar(b[at + 3])) << 24;
}

}  // namespace

TEST(DibFiles, BitmapsReadBackAsWritten)
{
    struct Case {
        int width, height, colours, bits;
    };
    const Case cases[] = {
        {1, 1, 2, 4}, {7, 3, 16, 4}, {8, 2, 16, 4}, {30, 30, 16, 4}, {33, 5, 9, 4},
        {1, 1, 2, 8}, {5, 4, 256, 8}, {32, 32, 200, 8}, {3, 9, 16, 8},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + "@"
            + std::to_string(c.bits);
        const QImage image = pattern(c.width, c.height, c.colours);
        const QByteArray file = varnock::resources::bmpFileBytes(image, c.bits);
        // Rows are padded to whole 32-bit words: 7 pixels at 4 bits are 28 bits, so 4 bytes; 33
        // pixels are 132 bits, so 20 bytes.
        const int stride = (c.width * c.bits + 31) / 32 * 4;
        // The headers take 14 + 40 bytes, and the colour table has its full length even if the
        // image has fewer colours: 118 in all at 4 bits, 1078 at 8.
        const int offset = 54 + 4 * (1 << c.bits);
        ASSERT_EQ(file.size(), offset + stride * c.height) << what;
        EXPECT_EQ(le32(file, 2), quint32(file.size())) << what;
        EXPECT_EQ(le32(file, 10), quint32(offset)) << what;
        const QList<QImage> back = readAll(file, "bmp");
        ASSERT_EQ(back.size(), 1) << what;
        expectSamePixels(back[0], image, what);
    }
}

TEST(DibFiles, IconsReadBackAsWritten)
{
    const QList<QImage> images = {pattern(16, 16, 16), pattern(16, 16, 256), pattern(32, 32, 5),
                                  pattern(48, 48, 180), pattern(256, 256, 256)};
    const QByteArray file = varnock::resources::icoFileBytes(images);
    ASSERT_FALSE(file.isEmpty());
    const QList<QImage> back = readAll(file, "ico");
    ASSERT_EQ(back.size(), images.size());
    for (int i = 0; i < images.size(); ++i)
        expectSamePixels(back[i], images[i], "icon image " + std::to_string(i));
}

TEST(DibFiles, ImagesThatDoNotFitAreRefused)
{
    // Pixel (3, 1) has index 16, one more than 4 bits can hold.
    QImage tooManyColours = pattern(4, 4, 17);
    QImage indexBeyondFour = pattern(4, 4, 16);
    // The table has to grow first, as setPixel rejects an index that has no colour.
    indexBeyondFour.setColorCount(20);
    indexBeyondFour.setPixel(1, 1, 19);
    QImage indexBeyondTable = pattern(4, 4, 16);
    indexBeyondTable.scanLine(0)[0] = 200;  // a stray index, no colour behind it
    const QImage rgb = pattern(4, 4, 16).convertToFormat(QImage::Format_RGB32);

    EXPECT_TRUE(varnock::resources::bmpFileBytes(QImage(), 4).isEmpty());
    EXPECT_TRUE(varnock::resources::bmpFileBytes(rgb, 8).isEmpty());
    EXPECT_TRUE(varnock::resources::bmpFileBytes(tooManyColours, 4).isEmpty());
    EXPECT_TRUE(varnock::resources::bmpFileBytes(indexBeyondFour, 4).isEmpty());
    EXPECT_TRUE(varnock::resources::bmpFileBytes(indexBeyondTable, 4).isEmpty());
    EXPECT_TRUE(varnock::resources::bmpFileBytes(pattern(4, 4, 16), 1).isEmpty());
    EXPECT_TRUE(varnock::resources::bmpFileBytes(pattern(4, 4, 16), 24).isEmpty());

    // One unfit image refuses the whole file, even after a good one.
    EXPECT_TRUE(varnock::resources::icoFileBytes({pattern(16, 16, 16), rgb}).isEmpty());
    EXPECT_TRUE(varnock::resources::icoFileBytes({pattern(257, 16, 16)}).isEmpty());
    EXPECT_TRUE(varnock::resources::icoFileBytes({QImage()}).isEmpty());
}
