// One 640 x 480 frame of each pixel format turned into pixels, against
// std::fill of the same output pixels (grey bytes, 16-bit levels, or RGB
// triples), measured in the same run. Target: at most 3 times the fill.
#include "core/pixel_decode.h"
#include "core/pixel_formats.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

using namespace varnock::core;

namespace {

struct RgbPixel {
    uint8_t r, g, b;
};
static_assert(sizeof(RgbPixel) == 3);

constexpr int kCols = 640;
constexpr int kRows = 480;
constexpr int kRounds = 31;     // the median of these
constexpr int kPerRound = 20;   // frames a round

double median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

struct Timing {
    double convert = 0;  // median microseconds a frame
    double fill = 0;
    double ratio = 0;    // median of the rounds' ratios
};

// The conversion and the fill take turns, a round each, so that both see the
// same share of a machine that others load; each round's ratio is its own.
template <typename Convert, typename Fill>
Timing alternate(Convert&& convert, Fill&& fill)
{
    const auto perFrame = [](auto&& once) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPerRound; ++i)
            once(i);
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count()
            / kPerRound;
    };
    std::vector<double> converts, fills, ratios;
    for (int r = 0; r < kRounds; ++r) {
        converts.push_back(perFrame(convert));
        fills.push_back(perFrame(fill));
        ratios.push_back(converts.back() / fills.back());
    }
    return {median(converts), median(fills), median(ratios)};
}

// Keeps the compiler from dropping or merging stores whose result nobody reads.
void clobber(const void* p)
{
    asm volatile("" : : "r"(p) : "memory");
}

}  // namespace

int main()
{
    std::mt19937 random(29);
    std::size_t count = 0;
    const PixelFormatInfo* formats = pixelFormatTable(&count);
    std::printf("%-12s %12s %12s %8s   (640 x 480, medians of %d alternating rounds; target ratio <= 3)\n", "format",
                "convert us", "fill us", "ratio", kRounds);
    double worst = 0;
    for (std::size_t f = 0; f < count; ++f) {
        FrameFormat frame;
        frame.cols = kCols;
        frame.rows = kRows;
        frame.pixels = formats[f].format;
        frame.bits = 12;
        std::vector<uint8_t> payload(static_cast<std::size_t>(frame.rowBytes()) * kRows);
        for (auto& b : payload)
            b = static_cast<uint8_t>(random());
        Picture picture;
        decodePixels(frame, payload.data(), picture);
        const auto convert = [&](int) {
            decodePixels(frame, payload.data(), picture);
            clobber(picture.bytes.data());
            clobber(picture.levels.data());
        };
        Timing t;
        if (picture.kind == PictureKind::Grey16) {
            t = alternate(convert, [&](int i) {
                std::fill(picture.levels.begin(), picture.levels.end(), static_cast<uint16_t>(i));
                clobber(picture.levels.data());
            });
        } else if (picture.kind == PictureKind::Rgb) {
            // An RGB pixel is three bytes; filled as such, one colour.
            auto* first = reinterpret_cast<RgbPixel*>(picture.bytes.data());
            t = alternate(convert, [&](int i) {
                const auto v = static_cast<uint8_t>(i);
                std::fill(first, first + picture.pixelCount(), RgbPixel{v, static_cast<uint8_t>(v + 1), 7});
                clobber(picture.bytes.data());
            });
        } else {
            t = alternate(convert, [&](int i) {
                std::fill(picture.bytes.begin(), picture.bytes.end(), static_cast<uint8_t>(i));
                clobber(picture.bytes.data());
            });
        }
        worst = std::max(worst, t.ratio);
        std::printf("%-12s %12.1f %12.1f %8.2f\n", formats[f].word, t.convert, t.fill, t.ratio);
    }
    std::printf("worst ratio %.2f\n", worst);
    return 0;
}
