/*
 * Sizes a picture's buffers for its kind and empties the one that kind does not use.
 */
#include "core/picture.h"

#include <algorithm>

namespace varnock::core {

void Picture::reset(PictureKind k, int32_t w, int32_t h, uint16_t max)
{
    kind = k;
    width = std::max(w, 0);
    height = std::max(h, 0);
    maxLevel = max;
    // Counted after the clamp: a negative side would turn into a huge size_t.
    const std::size_t n = pixelCount();
    bytes.resize(k == PictureKind::Rgb ? 3 * n : (k == PictureKind::Grey8 ? n : 0));
    levels.resize(k == PictureKind::Grey16 ? n : 0);
}

}  // namespace varnock::core
