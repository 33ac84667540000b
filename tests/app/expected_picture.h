#pragma once
// The picture a rasteriser pass ought to leave on the surface, built without
// the rasteriser: grey s x s blocks over a background, clipped to its size.
#include <QByteArray>
#include <QImage>

#include <vector>

// Pixel rows top first; the last row may be short.
using PixelRows = std::vector<QByteArray>;

// The scale for an M x N frame in a W x H area: min(W / M, H / N).
int expectedScale(const QSize& area, int cols, int rows);

QImage expectedPicture(const QImage& background, const PixelRows& rows, int scale);

// A frame of N rows of M grey levels that tell every pixel apart from its
// neighbours and never equal avoid.
PixelRows gradientFrame(int cols, int rows, int salt = 0, int avoid = 255);

// The frame as the device sends it: rows back to back, or each after a flag byte.
QByteArray wireBytes(const PixelRows& rows);
QByteArray wireBytes(const PixelRows& rows, char flag);
