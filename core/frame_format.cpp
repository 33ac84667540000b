/*
 * Derives frame sizes in 64 bits from settings that may hold any 32-bit value, counting negative
 * sides as 0.
 */
#include "core/frame_format.h"

#include "core/pixel_formats.h"

#include <algorithm>

namespace varnock::core {

int FrameFormat::bytesPerPixel() const
{
    return pixelFormatInfo(pixels).bytesPerPixel;
}

uint64_t FrameFormat::rowBytes() const
{
    return static_cast<uint64_t>(std::max(cols, 0)) * static_cast<uint64_t>(bytesPerPixel());
}

uint64_t FrameFormat::wireSize() const
{
    // At one byte a pixel, 160 x 120 in the custom protocol is 161 * 120 = 19320 bytes.
    return (rowBytes() + (custom() ? 1 : 0)) * static_cast<uint64_t>(std::max(rows, 0));
}

uint16_t FrameFormat::deepMax() const
{
    const int32_t b = std::clamp(bits, kMinDeepBits, kMaxDeepBits);
    // 12 bits give 4095; 16 give 65535, which still fits.
    return static_cast<uint16_t>((1u << b) - 1u);
}

bool operator==(const FrameFormat& a, const FrameFormat& b)
{
    return a.cols == b.cols && a.rows == b.rows && a.protocol == b.protocol && a.flag == b.flag
        && a.pixels == b.pixels && a.bits == b.bits;
}

}  // namespace varnock::core
