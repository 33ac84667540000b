#pragma once
// Turns RGB32 pixels into the bytes of an uncompressed BMP file at 1, 4, 8, 24
// or 32 bits per pixel. Below 24 bits each pixel becomes the nearest entry of
// the colour table in bmp_palette.h.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnock::core {

// Why a picture could not be encoded, with the numbers the message names;
// the layer that shows it words it in the user's language.
struct BmpError {
    enum class Kind { None, UnsupportedDepth, EmptyPicture, TooLarge };
    Kind kind = Kind::None;
    uint16_t bitCount = 0;        // UnsupportedDepth: the display's bits per pixel
    int32_t width = 0, height = 0;  // TooLarge: the picture's size
};

struct BmpEncoding {
    bool ok = false;
    std::vector<uint8_t> bytes;  // the whole file, exactly bfSize bytes, when ok
    BmpError error;              // when not ok
};

// pixels: width x height values 0xAARRGGBB (alpha ignored), rows top first,
// stride values from one row to the next (at least width).
BmpEncoding encodeBmp(const uint32_t* pixels, int32_t width, int32_t height, size_t stride,
                      uint16_t bitCount);

}  // namespace varnock::core
