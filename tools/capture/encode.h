#pragma once
// One frame's picture as the bytes of a file: PNG through Qt's image writer
// (8-bit grey, 16-bit grey or RGB), BMP through the project's own writer (8
// bits with a grey colour table, or 24 bits), or binary PGM / PPM.
#include "tools/capture/options.h"
#include "core/picture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace varnock::capture {

// pixels: width x height grey levels, rows top first, no padding. On
// success file holds the whole file; on failure error says why.
bool encodePicture(Format format, const std::vector<uint8_t>& pixels, int width, int height,
                   std::vector<uint8_t>& file, std::string* error);

// Any picture: grey, deep grey (PNG 16-bit, PGM with its maximum, BMP
// scaled to 8 bits) or RGB (PNG, BMP 24 bits, PPM; not PGM).
bool encodePicture(Format format, const core::Picture& picture, std::vector<uint8_t>& file, std::string* error);

}  // namespace varnock::capture
