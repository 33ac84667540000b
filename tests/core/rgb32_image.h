#pragma once
// An RGB32 image for tests, with padded lines, read back as a grid of grey
// levels so that it compares with the reference sink.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/core/grid_sink.h"
#include "core/rgb32_sink.h"

namespace varnock::core::test {

constexpr uint32_t kMarker = 0x12345678;  // no grey level looks like this
constexpr int kPadding = 3;                // pixels at the end of each line

// An RGB32 image with padded lines, every pixel starting as the marker.
struct Image {
    int width, height;
    std::vector<uint32_t> pixels;
    Image(int w, int h)
        : width(w), height(h), pixels(static_cast<std::size_t>(w + kPadding) * h, kMarker)
    {
    }
    Rgb32Sink sink()
    {
        return Rgb32Sink(pixels.data(), width, height,
                         static_cast<std::ptrdiff_t>((width + kPadding) * sizeof(uint32_t)));
    }
    // The grey levels; -2 for a pixel that is not a grey.
    Grid grid() const
    {
        Grid g(width, height);
        for (int y = 0; y < height; ++y) {
            const uint32_t* line = &pixels[static_cast<std::size_t>(y) * (width + kPadding)];
            for (int x = 0; x < width; ++x) {
                const uint32_t p = line[x];
                if (p != kMarker)
                    g.at(x, y) = p == Rgb32Sink::Grey(p & 0xFF) ? static_cast<int>(p & 0xFF) : -2;
            }
        }
        return g;
    }
    // Nothing was written past the end of a line.
    bool padIntact() const
    {
        for (int y = 0; y < height; ++y)
            for (int x = width; x < width + kPadding; ++x)
                if (pixels[static_cast<std::size_t>(y) * (width + kPadding) + x] != kMarker)
                    return false;
        return true;
    }
};

}  // namespace varnock::core::test
