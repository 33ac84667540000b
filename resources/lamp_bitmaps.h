#pragma once
// The port-state lamps: bitmap 131 (port closed) and 132 (port open), a
// raised square lamp of 30 × 30 pixels in the standard 16 colours.
#include <QByteArray>
#include <QImage>

#include <array>
#include <cstdint>
#include <optional>

namespace varnock::resources {

inline constexpr int kLampSide = 30;
using LampIndices = std::array<std::uint8_t, kLampSide * kLampSide>;

// Indices into standardPalette16(), row by row from the top-left pixel;
// nothing for an id that is not one of the two lamps.
std::optional<LampIndices> lampIndices(int bitmapId);

// Bitmap 131 or 132 as a Format_Indexed8 image whose colour table is the
// standard 16 colours; a null image for any other id.
QImage loadBitmapResource(int id);

// The .bmp file of the Windows build for bitmap 131 or 132: 4 bits per pixel,
// rows bottom-up, 118 + 480 bytes. Empty for any other id.
QByteArray lampBitmapFile(int bitmapId);

}  // namespace varnock::resources
