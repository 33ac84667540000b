/*
 * Turns a finished Verdict into the printed answer and the exit status, and paces how often
 * growing input is examined again. reportText writes the first guess twice, through optionsLine as
 * command options and through dialogLine as viewer settings, then the evidence and, when unsure,
 * the doubts and other guesses. Nothing here keeps state, so the caller must remember the byte
 * count of its last look.
 */
#include "tools/capture/detect/report.h"

#include "core/pixel_formats.h"

#include <cstdio>

namespace varnock::capture::detect {
namespace {

// Pixel bytes only: the custom protocol's flag byte is not counted. 160 columns of rgb565 give
// 320.
uint64_t rowBytes(const Shape& s)
{
    return static_cast<uint64_t>(s.cols) * static_cast<uint64_t>(core::pixelFormatInfo(s.pixels).bytesPerPixel);
}

}  // namespace

std::string optionsLine(const Shape& s)
{
    std::string line = "--cols " + std::to_string(s.cols) + " --rows " + (s.rows > 0 ? std::to_string(s.rows) : "?");
    if (s.protocol == Protocol::Custom)
        line += " --protocol custom --flag " + std::to_string(s.flag);
    else
        line += " --protocol default";
    line += " --pixels " + std::string(core::pixelFormatInfo(s.pixels).word);
    return line;
}

std::string dialogLine(const Shape& s)
{
    // The viewer draws a byte a pixel: a two-byte pixel is two of its columns.
    std::string line = "相素大小：" + std::to_string(rowBytes(s)) + " × " + (s.rows > 0 ? std::to_string(s.rows) : "?");
    if (s.protocol == Protocol::Custom)
        line += "  数据协议: 自定义  行起始数据标志位 " + std::to_string(s.flag);
    else
        line += "  数据协议: 默认";
    if (core::pixelFormatInfo(s.pixels).bytesPerPixel > 1)
        line += "  (two bytes a pixel: the viewer shows each byte as a pixel)";
    return line;
}

std::string reportText(const Verdict& v, double seconds, bool fromFile)
{
    char listened[48];
    std::snprintf(listened, sizeof listened, "%.1f s", seconds);
    std::string text;
    // detectShape returns without guesses in this case, so this branch must leave before
    // guesses.front() is read.
    if (!v.structure) {
        text += "cannot tell: no structure it can use";
        for (const auto& doubt : v.doubts)
            text += "; " + doubt;
        text += "\n";
        if (!v.evidence.empty())
            text += "evidence: " + v.evidence + "\n";
        return text;
    }
    const Shape& best = v.guesses.front();
    text += optionsLine(best) + "\n";
    text += dialogLine(best) + "\n";
    if (v.sure) {
        text += "sure: " + v.evidence + "\n";
    } else {
        text += "not sure:";
        for (std::size_t i = 0; i < v.doubts.size(); ++i)
            text += (i ? "; " : " ") + v.doubts[i];
        // The loop above may have written nothing, so the separator depends on whether there were
        // doubts.
        if (!v.framesWhole)
            text += std::string(v.doubts.empty() ? " " : "; ")
                + (fromFile ? std::string("the recording holds no whole frame")
                            : "no whole frame came in " + std::string(listened)
                                + " (the stream is too slow for --seconds: give it more)");
        text += "\nevidence: " + v.evidence + "\n";
        // Guess 1 is already printed as the options line, so the list starts at 2.
        for (std::size_t i = 1; i < v.guesses.size(); ++i)
            text += "guess " + std::to_string(i + 1) + ": " + optionsLine(v.guesses[i]) + "\n";
    }
    if (fromFile)
        text += "a recording keeps no pauses: the frame length comes from frames that repeat\n";
    return text;
}

int reportStatus(const Verdict& v)
{
    return v.sure ? 0 : 1;
}

bool timeToLook(uint64_t bytesNow, uint64_t bytesAtLastLook)
{
    // Looks after 0, 64 and 160 bytes wait for 64, 160 and 304; the constant keeps early looks
    // from crowding together.
    return bytesNow >= 64 && bytesNow >= bytesAtLastLook + bytesAtLastLook / 2 + 64;
}

}  // namespace varnock::capture::detect
