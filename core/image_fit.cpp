/*
 * Fits a picture into an area by scaling both sides with the smaller of the two ratios, so neither
 * side overflows it.
 */
#include "core/image_fit.h"

#include <algorithm>

namespace varnock::core {

namespace {

int32_t Scaled(int32_t size, float scale)
{
    // Float rounding may carry w x scale a hair past INT32_MAX.
    const double drawn = std::min(static_cast<double>(size) * static_cast<double>(scale), 2147483647.0);
    // The fraction is cut, not rounded, so a thin picture can lose a side: 1000 x 1 in 100 x 100
    // gives height 0.
    return static_cast<int32_t>(drawn);
}

}  // namespace

FitSize fitImage(int32_t areaWidth, int32_t areaHeight, int32_t imageWidth, int32_t imageHeight)
{
    if (areaWidth <= 0 || areaHeight <= 0 || imageWidth <= 0 || imageHeight <= 0)
        return {};
    const float sx = static_cast<float>(static_cast<double>(areaWidth) / imageWidth);
    const float sy = static_cast<float>(static_cast<double>(areaHeight) / imageHeight);
    const float scale = sx < sy ? sx : sy;
    return {Scaled(imageWidth, scale), Scaled(imageHeight, scale)};
}

}  // namespace varnock::core
