/*
 * Serialises indexed images into the bytes of Windows bitmap and icon files. Both public functions
 * check an image with fitsDepth before encoding it and share appendTableAndRows for the colour
 * table and pixels. The icon path wraps each image through iconDib and then puts a directory in
 * front. Bytes are only ever appended, so the order of the calls is the file layout.
 */
#include "resources/dib_files.h"

#include "core/bmp_layout.h"

#include <QtEndian>

namespace varnock::resources {

namespace {

// These sizes must match what icoFileBytes writes, three 16-bit fields and then 16 bytes per
// image, because the image offsets are computed from them.
constexpr int kIconDirSize = 6;
constexpr int kIconEntrySize = 16;

void put16(QByteArray& out, quint16 v)
{
    const quint16 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 2);
}

void put32(QByteArray& out, quint32 v)
{
    const quint32 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 4);
}

int rowStride(int width, int bitsPerPixel)
{
    // Rows are padded to whole 32-bit words: 30 pixels at 4 bits are 120 bits, which round up to 4
    // words, 16 bytes.
    return (width * bitsPerPixel + 31) / 32 * 4;
}

bool fitsDepth(const QImage& image, int bitsPerPixel)
{
    if (image.isNull() || image.format() != QImage::Format_Indexed8)
        return false;
    if (bitsPerPixel != 4 && bitsPerPixel != 8)
        return false;
    const int limit = 1 << bitsPerPixel;
    if (image.colorCount() > limit)
        return false;
    // A short colour table does not rule out larger indices in the pixels. At 4 bits, an index
    // above 15 at an odd x would spill into its left neighbour's half of the byte.
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (line[x] >= limit)
                return false;
    }
    return true;
}

int pixelBytes(const QImage& image, int bitsPerPixel)
{
    return rowStride(image.width(), bitsPerPixel) * image.height();
}

int maskBytes(const QImage& image)
{
    return rowStride(image.width(), 1) * image.height();
}

template <std::size_t N>
void putBytes(QByteArray& out, const std::array<uint8_t, N>& bytes)
{
    out.append(reinterpret_cast<const char*>(bytes.data()), qsizetype(N));
}

// Colour table and pixel rows after the headers; for an icon also the AND mask.
void appendTableAndRows(QByteArray& out, const QImage& image, int bitsPerPixel, bool icon)
{
    const int w = image.width();
    const int h = image.height();
    const int stride = rowStride(w, bitsPerPixel);
    const QList<QRgb> table = image.colorTable();
    // The table is filled up with black to its full size, 64 or 1024 bytes, so the rows start at
    // the same offset however few colours the image has.
    for (int i = 0; i < 1 << bitsPerPixel; ++i) {
        const QRgb c = i < table.size() ? table[i] : 0;
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append('\0');
    }

    for (int y = h - 1; y >= 0; --y) {
        // Starting from zeros clears the padding and lets the 4-bit branch OR in one half-byte at
        // a time.
        QByteArray row(stride, '\0');
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            // At 4 bits the left pixel takes the high half: indices 7 and 9 give 0x79.
            if (bitsPerPixel == 8)
                row[x] = char(line[x]);
            else
                row[x / 2] = char(row[x / 2] | (x % 2 ? line[x] : line[x] << 4));
        }
        out.append(row);
    }
    if (icon)
        out.append(QByteArray(maskBytes(image), '\0'));
}

// An icon's image: info header (the height doubled, as icons declare it, and
// the mask counted in the size), colour table, rows and mask.
QByteArray iconDib(const QImage& image, int bitsPerPixel)
{
    QByteArray out;
    // For 32 × 32 at 4 bits this declares height 64 and 512 + 128 = 640 bytes.
    putBytes(out, core::bmpInfoHeader(image.width(), 2 * image.height(), quint16(bitsPerPixel),
                                      quint32(pixelBytes(image, bitsPerPixel) + maskBytes(image))));
    appendTableAndRows(out, image, bitsPerPixel, true);
    return out;
}

}  // namespace

QByteArray bmpFileBytes(const QImage& image, int bitsPerPixel)
{
    if (!fitsDepth(image, bitsPerPixel))
        return {};
    const auto layout = core::makeBmpLayout(image.width(), image.height(), quint16(bitsPerPixel));
    if (!layout)
        return {};
    QByteArray out;
    putBytes(out, core::bmpHeader(*layout, layout->pixelBytes));
    appendTableAndRows(out, image, bitsPerPixel, false);
    return out;
}

QByteArray icoFileBytes(const QList<QImage>& images)
{
    // The images are encoded first because each directory entry needs its image's size and offset.
    QList<QByteArray> dibs;
    QList<int> depths;
    for (const QImage& image : images) {
        const int bits = image.colorCount() <= 16 ? 4 : 8;
        if (!fitsDepth(image, bits) || image.width() > 256 || image.height() > 256)
            return {};
        depths.append(bits);
        dibs.append(iconDib(image, bits));
    }

    QByteArray out;
    put16(out, 0);  // reserved
    put16(out, 1);  // icon
    put16(out, quint16(images.size()));
    // With four images the first one starts at 6 + 4 * 16 = 70.
    quint32 offset = quint32(kIconDirSize + kIconEntrySize * images.size());
    for (int i = 0; i < images.size(); ++i) {
        // 256 is written as 0 in the one-byte sizes.
        out.append(char(images[i].width() & 0xFF));
        out.append(char(images[i].height() & 0xFF));
        out.append(char(depths[i] == 4 ? 16 : 0));
        out.append('\0');
        put16(out, 1);  // planes
        put16(out, quint16(depths[i]));
        put32(out, quint32(dibs[i].size()));
        put32(out, offset);
        offset += quint32(dibs[i].size());
    }
    // Must keep the order of the directory loop, or the offsets point at the wrong images.
    for (const QByteArray& dib : dibs)
        out.append(dib);
    return out;
}

}  // namespace varnock::resources
