#pragma once
// Grey pictures as 8-bit BMP files whose colour table is the 256 greys in
// order (entry i is grey i), so every level is stored as itself. The
// snapshot's 8-bit table holds only 40 greys; a recorder must keep all 256.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace varnock::core {

// Entries as 0xRRGGBB: entry i is (i, i, i).
const std::vector<uint32_t>& bmpGreyPalette();

// pixels: width x height grey levels, rows top first, stride bytes from one
// row to the next (at least width). The whole file, or none when the picture
// is empty or too large for the 32-bit size field.
std::optional<std::vector<uint8_t>> encodeGreyBmp(const uint8_t* pixels, int32_t width, int32_t height,
                                                  std::size_t stride);

}  // namespace varnock::core
