/*
 * Keeps the properties of the pixel formats in one constant table and answers questions about it
 * by linear search. Lookups by format or by word hand back what a row says, the two text builders
 * walk the rows in table order, and the refusal of an odd width combines a row with the frame's M.
 * Nothing here changes after start-up, so the pointers and references returned stay valid for the
 * whole run.
 */
#include "core/pixel_formats.h"

#include <algorithm>
#include <iterator>

namespace varnock::core {
namespace {

// Row order shows in the usage texts, and the first row is also the fallback of pixelFormatInfo().
// The YUV rows count 2 bytes a pixel because 4 bytes carry a pair.
constexpr PixelFormatInfo kFormats[] = {
    {PixelFormat::Grey8, "grey8", "1 byte a pixel, 0 black .. 255 white", 1, PictureKind::Grey8, false, false},
    {PixelFormat::Grey16Le, "grey16le", "2 bytes a pixel, low byte first; --bits significant", 2,
     PictureKind::Grey16, false, false},
    {PixelFormat::Grey16Be, "grey16be", "2 bytes a pixel, high byte first; --bits significant", 2,
     PictureKind::Grey16, false, false},
    {PixelFormat::Rgb565Le, "rgb565le", "2 bytes a pixel, RRRRRGGG GGGBBBBB, low byte first", 2, PictureKind::Rgb,
     false, false},
    {PixelFormat::Rgb565Be, "rgb565be", "2 bytes a pixel, RRRRRGGG GGGBBBBB, high byte first", 2, PictureKind::Rgb,
     false, false},
    {PixelFormat::Rgb888, "rgb888", "3 bytes a pixel: red, green, blue", 3, PictureKind::Rgb, false, false},
    {PixelFormat::Bgr888, "bgr888", "3 bytes a pixel: blue, green, red", 3, PictureKind::Rgb, false, false},
    {PixelFormat::Yuyv, "yuyv", "4 bytes a pair of pixels: Y0 U Y1 V (BT.601, 16..235); M even", 2,
     PictureKind::Rgb, true, false},
    {PixelFormat::Uyvy, "uyvy", "4 bytes a pair of pixels: U Y0 V Y1 (BT.601, 16..235); M even", 2,
     PictureKind::Rgb, true, false},
    {PixelFormat::BayerRggb, "bayer-rggb", "1 byte a pixel, a mosaic whose rows go R G R G / G B G B", 1,
     PictureKind::Rgb, false, true},
    {PixelFormat::BayerBggr, "bayer-bggr", "1 byte a pixel, a mosaic whose rows go B G B G / G R G R", 1,
     PictureKind::Rgb, false, true},
    {PixelFormat::BayerGrbg, "bayer-grbg", "1 byte a pixel, a mosaic whose rows go G R G R / B G B G", 1,
     PictureKind::Rgb, false, true},
    {PixelFormat::BayerGbrg, "bayer-gbrg", "1 byte a pixel, a mosaic whose rows go G B G B / R G R G", 1,
     PictureKind::Rgb, false, true},
};

}  // namespace

const PixelFormatInfo* pixelFormatTable(std::size_t* count)
{
    *count = std::size(kFormats);
    return kFormats;
}

// A value with no row gets the first one, so a new format without a row here would be treated as
// grey8.
const PixelFormatInfo& pixelFormatInfo(PixelFormat format)
{
    for (const PixelFormatInfo& info : kFormats) {
        if (info.format == format)
            return info;
    }
    return kFormats[0];
}

// The whole word must match, case included: "RGB888" finds nothing.
std::optional<PixelFormat> pixelFormatFromWord(const std::string& word)
{
    for (const PixelFormatInfo& info : kFormats) {
        if (word == info.word)
            return info.format;
    }
    return std::nullopt;
}

std::string pixelFormatWords()
{
    std::string words;
    for (const PixelFormatInfo& info : kFormats)
        words += (words.empty() ? "" : ", ") + std::string(info.word);
    return words;
}

// Help texts line up at column indent + 12 for words of up to 11 letters; a longer word still gets
// one space. With indent 2, "grey8" ends at 7 and is padded to 14. indent must not be negative, as
// it is cast to a size.
std::string pixelFormatLines(int indent)
{
    std::string lines;
    for (const PixelFormatInfo& info : kFormats) {
        std::string line(static_cast<std::size_t>(indent), ' ');
        line += info.word;
        line.resize(std::max<std::size_t>(line.size() + 1, static_cast<std::size_t>(indent) + 12), ' ');
        lines += line + info.help + '\n';
    }
    return lines;
}

std::string oddColsRefusal(const FrameFormat& frame)
{
    const PixelFormatInfo& info = pixelFormatInfo(frame.pixels);
    // Zero counts as even; a negative odd M leaves remainder -1 and is refused too.
    if (!info.evenCols || frame.cols % 2 == 0)
        return {};
    return std::string("--pixels ") + info.word + " sends pixels in pairs; --cols " + std::to_string(frame.cols)
        + " is odd";
}

}  // namespace varnock::core
