#include "tools/capture/detect/pixels.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>

namespace varnock::capture::detect {
namespace {

constexpr uint64_t kMaxPairs = 1u << 18;
// Pixels apart for "unrelated" bytes: far enough for a picture's detail.
constexpr uint64_t kFar = 97;

// How smooth one byte of the pixel is: its change to the next pixel against
// its change to a pixel far away (1: like noise; near 0: smooth).
struct Smoothness {
    double near = 0;
    double far = 0;
    double ratio() const { return far > 0 ? near / far : (near > 0 ? 1.0 : 0.0); }
};

Smoothness smoothness(const std::vector<uint8_t>& bytes, uint64_t phase, uint64_t step, uint8_t mask)
{
    Smoothness s;
    uint64_t pairs = 0;
    double near = 0, far = 0;
    for (uint64_t i = phase; i + kFar * step < bytes.size() && pairs < kMaxPairs; i += step, ++pairs) {
        near += std::abs(static_cast<int>(bytes[i] & mask) - static_cast<int>(bytes[i + step] & mask));
        far += std::abs(static_cast<int>(bytes[i] & mask) - static_cast<int>(bytes[i + kFar * step] & mask));
    }
    if (pairs) {
        s.near = near / static_cast<double>(pairs);
        s.far = far / static_cast<double>(pairs);
    }
    return s;
}

// How smooth the low byte's low 5 bits are: RGB565's blue, smooth in a
// picture; a 16-bit grey's lowest bits are not.
double lowBitsSmoothness(const std::vector<uint8_t>& bytes, bool highFirst)
{
    return smoothness(bytes, highFirst ? 1 : 0, 2, 0x1F).ratio();
}

// Two-byte pixels in the byte order found: RGB565 or 16-bit grey.
core::PixelFormat twoByteFormat(bool rgb565, bool highFirst)
{
    if (rgb565)
        return highFirst ? core::PixelFormat::Rgb565Be : core::PixelFormat::Rgb565Le;
    return highFirst ? core::PixelFormat::Grey16Be : core::PixelFormat::Grey16Le;
}

std::string ratioText(double v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

}  // namespace

bool highByteFirst(core::PixelFormat format)
{
    return format == core::PixelFormat::Grey16Be || format == core::PixelFormat::Rgb565Be;
}

core::PixelFormat otherByteOrder(core::PixelFormat format)
{
    switch (format) {
    case core::PixelFormat::Grey16Le:
        return core::PixelFormat::Grey16Be;
    case core::PixelFormat::Grey16Be:
        return core::PixelFormat::Grey16Le;
    case core::PixelFormat::Rgb565Le:
        return core::PixelFormat::Rgb565Be;
    case core::PixelFormat::Rgb565Be:
        return core::PixelFormat::Rgb565Le;
    default:
        return format;
    }
}

PixelLayout pixelLayout(const std::vector<uint8_t>& bytes)
{
    PixelLayout layout;
    if (bytes.size() < 4 * kFar) {
        layout.why = "too few bytes to tell one-byte from two-byte pixels";
        return layout;
    }
    // The two bytes of a pair, each against the same byte of the next pair.
    const Smoothness even = smoothness(bytes, 0, 2, 0xFF);
    const Smoothness odd = smoothness(bytes, 1, 2, 0xFF);
    // Equal bytes within each pair, and not merely as often as between pairs
    // (flat stretches of a picture make both).
    uint64_t same = 0, across = 0, pairs = 0;
    for (uint64_t i = 0; i + 2 < bytes.size() && pairs < kMaxPairs; i += 2, ++pairs) {
        same += bytes[i] == bytes[i + 1] ? 1 : 0;
        across += bytes[i + 1] == bytes[i + 2] ? 1 : 0;
    }
    const double sameShare = pairs ? static_cast<double>(same) / static_cast<double>(pairs) : 0;
    const double acrossShare = pairs ? static_cast<double>(across) / static_cast<double>(pairs) : 0;
    const double rEven = even.ratio(), rOdd = odd.ratio();
    const bool evenFlat = even.far == 0 && even.near == 0;
    const bool oddFlat = odd.far == 0 && odd.near == 0;
    // As one-byte pixels the bytes at even and odd offsets are neighbours of
    // one picture, smooth alike.
    if (evenFlat && oddFlat) {
        layout.sure = false;
        layout.why = "a constant picture: one byte a pixel taken";
        return layout;
    }
    if (sameShare >= 0.999 && acrossShare < 0.7 && !(evenFlat || oddFlat)) {
        // Each pixel's two bytes equal: 16-bit grey made from 8-bit (v x 257,
        // both orders read the same), or an 8-bit picture doubled in width.
        layout.doubled = true;
        layout.why = "the two bytes of every pair are equal: one-byte pixels doubled, or 16-bit grey from 8 bits";
        return layout;
    }
    if (evenFlat != oddFlat) {
        layout.format = oddFlat ? core::PixelFormat::Grey16Be : core::PixelFormat::Grey16Le;
        layout.sure = true;
        layout.why = std::string("every ") + (oddFlat ? "second" : "first") + " byte of a pair is constant";
        return layout;
    }
    const double smooth = std::min(rEven, rOdd), rough = std::max(rEven, rOdd);
    if (rough < 0.4 || rough < 2.5 * smooth) {
        layout.sure = rough < 1.5 * smooth;
        layout.why = "bytes at even and odd offsets alike smooth (" + ratioText(rEven) + ", " + ratioText(rOdd) + ")";
        return layout;
    }
    // Two-byte pixels: the smooth byte is the high one.
    const bool highFirst = rEven < rOdd;
    const double blue = lowBitsSmoothness(bytes, highFirst);
    const bool rgb565 = blue < 0.6;
    layout.format = twoByteFormat(rgb565, highFirst);
    layout.sure = smooth < 0.5 && (blue < 0.45 || blue > 0.8);
    layout.why = "high byte smooth (" + ratioText(smooth) + "), low byte rough (" + ratioText(rough) + "), its low 5 bits "
        + (rgb565 ? "smooth" : "rough") + " (" + ratioText(blue) + ")";
    return layout;
}

PixelLayout pairedBytes(const std::vector<uint8_t>& bytes)
{
    PixelLayout layout;
    layout.why = "neighbouring bytes as alike as bytes two apart: one byte a pixel";
    if (bytes.size() < 4 * kFar)
        return layout;
    // One-byte pixels: the next byte is the next pixel, at least as alike as
    // the one after it. Two-byte pixels: the next byte is the other half.
    const double step1 = smoothness(bytes, 0, 1, 0xFF).ratio();
    const double step2 = std::max(smoothness(bytes, 0, 2, 0xFF).ratio(), smoothness(bytes, 1, 2, 0xFF).ratio());
    if (!(step1 > 0.6 && step1 > 1.5 * step2)) {
        layout.why = "neighbouring bytes (" + ratioText(step1) + ") not much less alike than bytes two apart ("
            + ratioText(step2) + "): one byte a pixel";
        return layout;
    }
    const double topEven = smoothness(bytes, 0, 2, 0xE0).ratio(), topOdd = smoothness(bytes, 1, 2, 0xE0).ratio();
    const bool highFirst = topEven < topOdd;
    const double blue = lowBitsSmoothness(bytes, highFirst);
    const bool rgb565 = blue < 0.6;
    layout.format = twoByteFormat(rgb565, highFirst);
    layout.why = "neighbouring bytes unlike (" + ratioText(step1) + ") but bytes two apart smooth (" + ratioText(step2)
        + "): two bytes a pixel, the " + (highFirst ? "first" : "second") + " one's top bits the slowest";
    return layout;
}

PixelLayout twoBytePixels(const std::vector<uint8_t>& bytes)
{
    PixelLayout layout;
    layout.why = "neither byte of a pair smoother";
    if (bytes.size() < 4 * kFar)
        return layout;
    const double rEven = smoothness(bytes, 0, 2, 0xFF).ratio(), rOdd = smoothness(bytes, 1, 2, 0xFF).ratio();
    if (std::max(rEven, rOdd) < 1.15 * std::min(rEven, rOdd))
        return layout;
    const bool highFirst = rEven < rOdd;
    const double blue = lowBitsSmoothness(bytes, highFirst);
    // RGB565's low byte holds blue in its low 5 bits, smoother than the
    // byte whose top bits are green's lowest; a 16-bit grey's low bits are not.
    const bool rgb565 = blue < 0.9 * std::max(rEven, rOdd);
    layout.format = twoByteFormat(rgb565, highFirst);
    layout.why = "two bytes a pixel, the " + std::string(highFirst ? "first" : "second") + " the smoother ("
        + ratioText(rEven) + ", " + ratioText(rOdd) + "), the other's low 5 bits " + (rgb565 ? "smooth" : "rough") + " ("
        + ratioText(blue) + ")";
    return layout;
}

}  // namespace varnock::capture::detect
