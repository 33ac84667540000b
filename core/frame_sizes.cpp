/*
 * Computes byte counts from the frame settings, converting them to unsigned before any arithmetic
 * so that wrapping is well defined.
 */
#include "core/frame_sizes.h"

namespace varnock::core {

uint32_t frameSize(int32_t protocol, int32_t cols, int32_t rows)
{
    const uint32_t m = static_cast<uint32_t>(cols);
    const uint32_t n = static_cast<uint32_t>(rows);
    return protocol == kProtocolCustom ? (m + 1u) * n : m * n;
}

uint32_t rowSize(int32_t cols)
{
    return static_cast<uint32_t>(cols);
}

uint32_t autoClearPoint(uint32_t frameSize)
{
    return frameSize * 2u;
}

std::optional<uint32_t> receiveThreshold(int32_t protocol, int32_t cols, int32_t rows)
{
    const uint32_t m = static_cast<uint32_t>(cols);
    const uint32_t n = static_cast<uint32_t>(rows);
    // For 160 x 120 this gives 19440, which is 120 more than frameSize's 19320: one extra byte per
    // row.
    if (protocol == kProtocolCustom)
        return n * (m + 2u);
    if (protocol == kProtocolDefault)
        return n * m;
    return std::nullopt;
}

}  // namespace varnock::core
