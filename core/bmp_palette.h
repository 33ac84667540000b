#pragma once
// The colour tables the snapshot writer supplies for files of 8 bits or less,
// and the nearest-entry search that maps a pixel to its index.
//
// 1 bit:  black, white.
// 4 bits: the 16 standard colours: black, dark red, dark green, olive, dark
//         blue, purple, teal, light grey, dark grey, red, green, yellow, blue,
//         magenta, cyan, white.
// 8 bits: those 16 colours (0-15), a 6 x 6 x 6 colour cube on the levels
//         0, 51, 102, 153, 204, 255 with red the slowest and blue the fastest
//         (16-231), and 24 greys 6, 16, ..., 236 (232-255), which repeat none
//         of the greys above. The cube's eight corners repeat colours of the
//         first 16; a pixel of such a colour gets the lower index.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnock::core {

// Entries as 0xRRGGBB; empty for bit counts that have no colour table.
const std::vector<uint32_t>& bmpPalette(uint16_t bitCount);

// Index of the entry closest to rgb (0x..RRGGBB, the top byte ignored) by
// squared RGB distance; the lowest index wins a tie. palette must not be empty.
uint8_t nearestPaletteIndex(const std::vector<uint32_t>& palette, uint32_t rgb);

}  // namespace varnock::core
