#pragma once
// Grey pictures as binary PGM files (P5, maximum 255). Pure code.
#include <cstdint>
#include <vector>

namespace varnock::capture {

// pixels: width x height grey levels, rows top first, no padding. file gets
// the whole file: "P5\n<width> <height>\n255\n" and the levels as they are.
// Its memory is reused from call to call.
void encodePgm(const uint8_t* pixels, int width, int height, std::vector<uint8_t>& file);

}  // namespace varnock::capture
