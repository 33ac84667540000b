/*
 * Searches downwards for the first pixel size whose measured cell fits the template's.
 */
#include "platform/stand_in_size.h"

#include <algorithm>

namespace varnock::platform {

int unclippedStandInPixelSize(int templatePixelSize, TextCell templateCell,
                              const std::function<TextCell(int pixelSize)>& cellAt)
{
    // From 12 the loop measures 12 down to 7, then returns 6 unmeasured; the floor of 1 keeps the
    // size positive.
    const int smallest = std::max(1, templatePixelSize / 2);
    for (int size = templatePixelSize; size > smallest; --size) {
        const TextCell cell = cellAt(size);
        if (cell.width <= templateCell.width && cell.height <= templateCell.height)
            return size;
    }
    return smallest;
}

}  // namespace varnock::platform
