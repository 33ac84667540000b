#pragma once
// Colour tables of the window's images, as 0xAARRGGBB values (alpha FF), the
// layout of QRgb.
#include <array>
#include <cstdint>

namespace varnock::resources {

// Black, dark red, dark green, olive, dark blue, purple, teal, light grey,
// dark grey, red, green, yellow, blue, magenta, cyan, white.
const std::array<std::uint32_t, 16>& standardPalette16();

// The 16 colours above, then a 6 × 6 × 6 colour cube, then 24 greys.
const std::array<std::uint32_t, 256>& standardPalette256();

// Indices into standardPalette16() that the drawings use by name.
enum Colour16 : std::uint8_t {
    Black = 0, DarkRed, DarkGreen, Olive, DarkBlue, Purple, Teal, LightGrey,
    DarkGrey, Red, Green, Yellow, Blue, Magenta, Cyan, White,
};

}  // namespace varnock::resources
