#pragma once
// The window's pixel sink: grey levels written straight into 32-bit pixels
// laid out as 0xFFRRGGBB (an RGB32 image), clipped to width x height.
#include <cstddef>
#include <cstdint>

#include "core/pixel_sink.h"

namespace varnock::core {

class Rgb32Sink final : public PixelSink {
public:
    // pixels is the top-left pixel; lines are bytesPerLine apart.
    Rgb32Sink(uint32_t* pixels, int width, int height, std::ptrdiff_t bytesPerLine);

    void SetPixel(int32_t x, int32_t y, uint8_t v) override;
    void FillBlock(int64_t x, int64_t y, uint8_t s, uint8_t v) override;
    void FillBlockRow(int64_t x, int64_t y, uint8_t s, const uint8_t* values,
                      std::size_t count) override;

    // count s x s blocks side by side, the i-th in colours[i] (0xFFRRGGBB),
    // clipped as the grey ones are.
    void FillColourRow(int64_t x, int64_t y, uint8_t s, const uint32_t* colours, std::size_t count);

    // The same v in red, green and blue, fully opaque.
    static constexpr uint32_t Grey(uint8_t v) { return 0xFF000000u | v * 0x010101u; }

    static constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b)
    {
        return 0xFF000000u | uint32_t{r} << 16 | uint32_t{g} << 8 | b;
    }

private:
    uint32_t* Line(int64_t y) const;
    template <typename ColourOf>
    void FillRow(int64_t x, int64_t y, uint8_t s, std::size_t count, ColourOf colourOf);

    uint32_t* m_pixels;
    int64_t m_width;
    int64_t m_height;
    std::ptrdiff_t m_bytesPerLine;
};

}  // namespace varnock::core
