#include "resources/dib_files.h"

#include <QtEndian>

namespace resources {

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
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

// Info header, colour table and pixel rows; for an icon also the AND mask,
// with the height doubled as icons declare it.
QByteArray packedDib(const QImage& image, int bitsPerPixel, bool icon)
{
    const int w = image.width();
    const int h = image.height();
    const int stride = rowStride(w, bitsPerPixel);
    QByteArray out;
    put32(out, kInfoHeaderSize);
    put32(out, quint32(w));
    put32(out, quint32(icon ? 2 * h : h));
    put16(out, 1);  // planes
    put16(out, quint16(bitsPerPixel));
    put32(out, 0);  // uncompressed
    put32(out, quint32(pixelBytes(image, bitsPerPixel) + (icon ? maskBytes(image) : 0)));
    put32(out, 0);  // pixels per metre, x
    put32(out, 0);  // and y
    put32(out, 0);  // colours used: all 2^bits
    put32(out, 0);  // all important

    const QList<QRgb> table = image.colorTable();
    for (int i = 0; i < 1 << bitsPerPixel; ++i) {
        const QRgb c = i < table.size() ? table[i] : 0;
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append('\0');
    }

    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            if (bitsPerPixel == 8)
                row[x] = char(line[x]);
            else
                row[x / 2] = char(row[x / 2] | (x % 2 ? line[x] : line[x] << 4));
        }
        out.append(row);
    }
    if (icon)
        out.append(QByteArray(maskBytes(image), '\0'));
    return out;
}

}  // namespace

QByteArray bmpFileBytes(const QImage& image, int bitsPerPixel)
{
    if (!fitsDepth(image, bitsPerPixel))
        return {};
    const QByteArray dib = packedDib(image, bitsPerPixel, false);
    const int offset = kFileHeaderSize + kInfoHeaderSize + 4 * (1 << bitsPerPixel);
    QByteArray out;
    out.append("BM", 2);
    put32(out, quint32(kFileHeaderSize + dib.size()));
    put32(out, 0);  // reserved
    put32(out, quint32(offset));
    out.append(dib);
    return out;
}

QByteArray icoFileBytes(const QList<QImage>& images)
{
    QList<QByteArray> dibs;
    QList<int> depths;
    for (const QImage& image : images) {
        const int bits = image.colorCount() <= 16 ? 4 : 8;
        if (!fitsDepth(image, bits) || image.width() > 256 || image.height() > 256)
            return {};
        depths.append(bits);
        dibs.append(packedDib(image, bits, true));
    }

    QByteArray out;
    put16(out, 0);  // reserved
    put16(out, 1);  // icon
    put16(out, quint16(images.size()));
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
    for (const QByteArray& dib : dibs)
        out.append(dib);
    return out;
}

}  // namespace resources
