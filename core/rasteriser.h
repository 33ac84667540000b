#pragma once
// One pass of the frame rasteriser: the received bytes drawn as a grey
// picture, one s x s block per byte, from the first byte of the buffer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/frame_format.h"
#include "core/pixel_sink.h"

namespace varnock::core {

// The dialog's members a pass reads: the frame (M, N, the protocol, the
// line-start flag) and the size of the picture area.
struct RasterSettings : FrameFormat {
    RasterSettings() = default;
    // The members as the dialog holds them, any value included.
    RasterSettings(int32_t m, int32_t n, int32_t protocolValue, int32_t lineFlag, int32_t width, int32_t height)
        : picWidth(width), picHeight(height)
    {
        cols = m;
        rows = n;
        protocol = static_cast<Protocol>(protocolValue);
        flag = lineFlag;
    }

    int32_t picWidth = 0;
    int32_t picHeight = 0;
};

bool operator==(const RasterSettings& a, const RasterSettings& b);

// The scale: W / M and H / N, each cut to its low 8 bits, the smaller one.
// Both divisors must be non-zero.
uint8_t scaleFactor(int32_t picWidth, int32_t picHeight, int32_t cols, int32_t rows);

// How far one pass got through the buffer.
struct PassExtent {
    // The pass ran to its end before the buffer did: bytes appended later
    // cannot change what it draws.
    bool complete = false;
    // Bytes the pass read from the start of the buffer, flags included: the
    // whole buffer when it ran out first. A complete pass over exactly these
    // bytes draws the same picture.
    std::size_t bytesUsed = 0;
    // Flags met at a column other than 0: rows the flag restarted or began
    // early, that is rows it brought back in step.
    uint64_t flagResyncs = 0;
};

// The pass itself over size bytes at data, at the settings' scale, without
// the request and the shown mark. With M or N zero, or no bytes, there is no
// pass (nothing used, not complete); with M or N negative the loops run zero
// times (complete, nothing used). A scale of 0 draws nothing but reads the
// bytes.
PassExtent drawPass(const RasterSettings& s, const uint8_t* data, std::size_t size, PixelSink& sink);

// Runs only while *pRequest is set. Draws into sink, then sets imageShown
// (when the buffer held anything) and clears *pRequest. With M or N zero the
// scale is undefined: nothing is drawn and imageShown stays as it was.
// Costs the bytes it scans plus the pixels the sink writes inside its area.
// Returns true when the pass ran to its end before the buffer did: bytes
// appended later cannot change what it draws.
bool rasterisePass(const RasterSettings& s, const std::vector<uint8_t>& rxData,
                   int32_t* pRequest, int32_t& imageShown, PixelSink& sink);

}  // namespace varnock::core
