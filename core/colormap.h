#pragma once
// Single-channel pictures (grey, deep grey) shown as false colour: the
// levels from LO to HI spread over a map of 256 colours, levels outside
// clamped to its ends.
#include "core/picture.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace varnock::core {

enum class Colormap { Grey, Inferno, Viridis, Iron };

struct ColormapInfo {
    Colormap map;
    const char* word;
    const char* help;
};

const ColormapInfo* colormapTable(std::size_t* count);
std::optional<Colormap> colormapFromWord(const std::string& word);
// "grey, inferno, ...": the words in table order.
std::string colormapWords();

// The 256 colours of a map, dark end first, as red, green, blue.
const std::array<std::array<uint8_t, 3>, 256>& colormapColours(Colormap map);

// The levels spread over the map: none for the picture's own lowest and
// highest levels (auto), else lo < hi.
struct LevelRange {
    bool automatic = true;
    uint32_t lo = 0;
    uint32_t hi = 0;
};

// "auto" or "LO:HI" with whole numbers LO < HI; nothing for anything else.
std::optional<LevelRange> parseLevelRange(const std::string& text);

// A single-channel picture through the map into out: RGB, or grey bytes for
// the grey map. A flat picture under auto takes the map's dark end.
void applyColormap(const Picture& in, Colormap map, const LevelRange& range, Picture& out);

}  // namespace varnock::core
