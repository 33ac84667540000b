#pragma once
// A picture of grey bytes as the rasteriser's pixel sink: width x height
// levels, rows top first, clipped like the viewer's picture area.
#include "core/pixel_sink.h"

#include <cstddef>
#include <cstdint>

namespace varnock::capture {

class GreySink final : public core::PixelSink {
public:
    // pixels is the top-left pixel; rows are stride bytes apart.
    GreySink(uint8_t* pixels, int width, int height, std::size_t stride);

    void SetPixel(int32_t x, int32_t y, uint8_t v) override;
    void FillBlockRow(int64_t x, int64_t y, uint8_t s, const uint8_t* values, std::size_t count) override;

private:
    uint8_t* m_pixels;
    int64_t m_width;
    int64_t m_height;
    std::size_t m_stride;
};

}  // namespace varnock::capture
