#pragma once
// Reference sink for tests: a grid of grey levels in which every pixel starts
// untouched. It only implements SetPixel, so blocks go through the plain
// one-pixel-at-a-time defaults of PixelSink.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/pixel_sink.h"

namespace varnock::core::test {

constexpr int kUntouched = -1;

struct Grid {
    int width = 0, height = 0;
    std::vector<int> cells;

    Grid(int w, int h) : width(w), height(h), cells(static_cast<std::size_t>(w) * h, kUntouched) {}
    int& at(int x, int y) { return cells[static_cast<std::size_t>(y) * width + x]; }

    // The picture of one block of edge s for frame pixel (c, r), clipped.
    void block(int c, int r, int s, int v)
    {
        for (int y = r * s; y < (r + 1) * s && y < height; ++y)
            for (int x = c * s; x < (c + 1) * s && x < width; ++x)
                at(x, y) = v;
    }
    bool operator==(const Grid& o) const
    {
        return width == o.width && height == o.height && cells == o.cells;
    }
};

class GridSink : public PixelSink {
public:
    GridSink(int w, int h) : grid(w, h) {}

    void SetPixel(int32_t x, int32_t y, uint8_t v) override
    {
        ++pixelCalls;
        if (x >= 0 && x < grid.width && y >= 0 && y < grid.height)
            grid.at(x, y) = v;
    }
    void FillBlockRow(int64_t x, int64_t y, uint8_t s, const uint8_t* values,
                      std::size_t count) override
    {
        ++rowCalls;
        PixelSink::FillBlockRow(x, y, s, values, count);
    }

    Grid grid;
    std::size_t pixelCalls = 0;
    std::size_t rowCalls = 0;
};

}  // namespace varnock::core::test
