#pragma once
// A stand-in for a missing template font, at the template font's own size,
// can be wider or taller than the font the layout was made for: its captions
// and labels then run past their controls and are clipped. This picks the
// size that keeps them inside.
#include <functional>

namespace varnock::platform {

// What a font takes per character at one pixel size: the average character
// width as dialog units round it, and the line height.
struct TextCell {
    int width;
    int height;
};

// The largest pixel size, from the template font's own down to half of it,
// at which the stand-in's cell is no wider and no taller than the template
// font's; half the template font's size when none is, so text stays legible.
int unclippedStandInPixelSize(int templatePixelSize, TextCell templateCell,
                              const std::function<TextCell(int pixelSize)>& cellAt);

}  // namespace varnock::platform
