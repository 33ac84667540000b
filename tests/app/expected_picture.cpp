/*
 * Computes grey frames, the bytes a device would send for them and the picture they should leave,
 * so a test can feed one and compare the other.
 */
#include "tests/app/expected_picture.h"

#include <QPainter>

#include <algorithm>

int expectedScale(const QSize& area, int cols, int rows)
{
    // Integer division rounds down: 160 x 120 in 400 x 350 gives min(2, 2) = 2. Neither cols nor
    // rows may be zero.
    return std::min(area.width() / cols, area.height() / rows);
}

QImage expectedPicture(const QImage& background, const PixelRows& rows, int scale)
{
    QImage picture = background.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const QByteArray& row = rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < row.size(); ++c) {
            const int v = static_cast<unsigned char>(row[c]);
            painter.fillRect(c * scale, r * scale, scale, scale, QColor(v, v, v));
        }
    }
    return picture;
}

PixelRows gradientFrame(int cols, int rows, int salt, int avoid)
{
    PixelRows frame;
    for (int r = 0; r < rows; ++r) {
        QByteArray row;
        for (int c = 0; c < cols; ++c) {
            // Steps of 3 across and 7 down keep neighbours distinct. Values stop at 250, so the
            // default avoid of 255 never matches, while an avoided 170 becomes 171.
            int v = (3 * c + 7 * r + salt) % 251;
            if (v == avoid)
                v = (v + 1) % 251;
            row.append(static_cast<char>(v));
        }
        frame.push_back(row);
    }
    return frame;
}

QByteArray wireBytes(const PixelRows& rows)
{
    QByteArray bytes;
    for (const QByteArray& row : rows)
        bytes += row;
    return bytes;
}

QByteArray wireBytes(const PixelRows& rows, char flag)
{
    QByteArray bytes;
    for (const QByteArray& row : rows) {
        bytes += flag;
        bytes += row;
    }
    return bytes;
}
