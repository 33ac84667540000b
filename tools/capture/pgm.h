#pragma once
// Pictures as binary PNM files: grey as PGM (P5), deep grey as PGM with its
// own maximum, colour as PPM (P6). Pure code.
#include <cstdint>
#include <vector>

namespace varnock::capture {

// pixels: width x height grey levels, rows top first, no padding. file gets
// the whole file: "P5\n<width> <height>\n255\n" and the levels as they are.
// Its memory is reused from call to call.
void encodePgm(const uint8_t* pixels, int width, int height, std::vector<uint8_t>& file);

// levels: width x height values up to maxLevel (256..65535). "P5\n<width>
// <height>\n<maxLevel>\n" and each level in two bytes, high byte first.
void encodeDeepPgm(const uint16_t* levels, int width, int height, uint16_t maxLevel, std::vector<uint8_t>& file);

// rgb: width x height pixels of red, green, blue. "P6\n<width> <height>\n255\n"
// and the bytes as they are.
void encodePpm(const uint8_t* rgb, int width, int height, std::vector<uint8_t>& file);

}  // namespace varnock::capture
