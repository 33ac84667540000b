#pragma once
// What a frame is, for every program: M x N pixels in one pixel format, sent
// row after row, in the custom protocol each row led by the line-start flag.
// The viewer fills it from its members as they are (any 32-bit value), the
// tools from their options.
#include <cstdint>

namespace varnock::core {

// Any other value is kept as the viewer keeps it: no flag and no threshold.
enum class Protocol : int32_t { Default = 0, Custom = 1 };

enum class PixelFormat {
    Grey8,
    Grey16Le,
    Grey16Be,
    Rgb565Le,
    Rgb565Be,
    Rgb888,
    Bgr888,
    Yuyv,
    Uyvy,
    BayerRggb,
    BayerBggr,
    BayerGrbg,
    BayerGbrg,
};

// The frame a tool's limits allow: a side and a frame on the wire.
constexpr int32_t kMaxSide = 65535;
constexpr uint64_t kMaxFrameBytes = 64ull << 20;
constexpr int32_t kMinDeepBits = 9;
constexpr int32_t kMaxDeepBits = 16;

struct FrameFormat {
    int32_t cols = 160;  // M, in pixels
    int32_t rows = 120;  // N
    Protocol protocol = Protocol::Default;
    // Outside 0..255 it never equals a byte.
    int32_t flag = 255;
    PixelFormat pixels = PixelFormat::Grey8;
    // Significant bits of a 16-bit pixel (9..16); larger values are clamped.
    int32_t bits = 16;

    bool custom() const { return protocol == Protocol::Custom; }
    // The flag as a byte, when one can equal it.
    bool flagged() const { return custom() && flag >= 0 && flag <= 255; }

    int bytesPerPixel() const;
    // Pixel bytes of one row, without its flag.
    uint64_t rowBytes() const;
    // Bytes of one frame on the wire, flags included (0 for a negative side).
    uint64_t wireSize() const;

    // Where the flag is looked for. With one byte a pixel the viewer's rule
    // holds: a flag byte anywhere restarts or ends a row. With wider pixels
    // a flag-valued byte is common inside a pixel, so the flag is looked
    // for only where a row must start.
    bool flagOnlyAtRowStart() const { return bytesPerPixel() > 1; }

    // The largest level of a deep grey pixel: 2^bits - 1.
    uint16_t deepMax() const;
};

bool operator==(const FrameFormat& a, const FrameFormat& b);
inline bool operator!=(const FrameFormat& a, const FrameFormat& b) { return !(a == b); }

}  // namespace varnock::core
