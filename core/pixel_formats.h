#pragma once
// The pixel formats by their words: one table that the parsers, the usage
// texts and the converters all read.
#include "core/frame_format.h"

#include <optional>
#include <string>

namespace varnock::core {

enum class PictureKind { Grey8, Grey16, Rgb };

struct PixelFormatInfo {
    PixelFormat format;
    const char* word;  // "rgb565le"
    const char* help;  // one line for the usage text
    int bytesPerPixel;
    PictureKind kind;     // what a frame becomes
    bool evenCols;        // pixels come in pairs (YUV 4:2:2)
    bool mosaic;          // a Bayer mosaic: one byte a pixel, drawn in colour
};

// Every format, in the order the usage lists them; the first is the default.
const PixelFormatInfo* pixelFormatTable(std::size_t* count);
const PixelFormatInfo& pixelFormatInfo(PixelFormat format);
std::optional<PixelFormat> pixelFormatFromWord(const std::string& word);
// "grey8, grey16le, ...": the words in table order.
std::string pixelFormatWords();
// One line a format, "  word  help", for a usage text.
std::string pixelFormatLines(int indent);

// The refusal of an odd M in a format whose pixels come in pairs; empty when fine.
std::string oddColsRefusal(const FrameFormat& frame);

}  // namespace varnock::core
