#pragma once
// One pass of the frame rasteriser: the received bytes drawn as a grey
// picture, one s x s block per byte, from the first byte of the buffer.
#include <cstdint>
#include <vector>

#include "pixel_sink.h"

namespace varnock {

// The dialog's members a pass reads: M, N, the protocol, the line-start flag
// and the size of the picture area.
struct RasterSettings {
    int32_t cols, rows, protocol, lineFlag, picWidth, picHeight;
};

bool operator==(const RasterSettings& a, const RasterSettings& b);

// The scale: W / M and H / N, each cut to its low 8 bits, the smaller one.
// Both divisors must be non-zero.
uint8_t ScaleFactor(int32_t picWidth, int32_t picHeight, int32_t cols, int32_t rows);

// Runs only while *pRequest is set. Draws into sink, then sets imageShown
// (when the buffer held anything) and clears *pRequest. With M or N zero the
// scale is undefined: nothing is drawn and imageShown stays as it was.
// Costs the bytes it scans plus the pixels the sink writes inside its area.
// Returns true when the pass ran to its end before the buffer did: bytes
// appended later cannot change what it draws.
bool RasterisePass(const RasterSettings& s, const std::vector<uint8_t>& rxData,
                   int32_t* pRequest, int32_t& imageShown, PixelSink& sink);

}  // namespace varnock
