#pragma once
// Size at which the viewer draws a w x h picture into a W x H area: scaled to
// fit with its proportions kept. The scale factors are held in single precision
// as the viewer always has, so 7 x 7 in 100 x 100 comes out 99 x 99.
#include <cstdint>

namespace varnock::core {

struct FitSize {
    int32_t width = 0;
    int32_t height = 0;
};

// 0 x 0 (nothing to draw) when any of the four sizes is not positive.
FitSize fitImage(int32_t areaWidth, int32_t areaHeight, int32_t imageWidth, int32_t imageHeight);

}  // namespace varnock::core
