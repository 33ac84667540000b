#pragma once
// One frame's picture as the bytes of a file: PNG through Qt's image writer
// (8-bit grey), BMP through the project's own writer (8 bits, grey colour
// table), or binary PGM.
#include "tools/capture/options.h"

#include <cstdint>
#include <string>
#include <vector>

namespace varnock::capture {

// pixels: width x height grey levels, rows top first, no padding. On
// success file holds the whole file; on failure error says why.
bool encodePicture(Format format, const std::vector<uint8_t>& pixels, int width, int height,
                   std::vector<uint8_t>& file, std::string* error);

}  // namespace varnock::capture
