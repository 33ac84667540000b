/*
 * Builds the two colour tables once, on first use, and hands them out by reference. The larger
 * begins with the smaller, so an index below 16 means the same colour in both.
 */
#include "resources/palettes.h"

namespace varnock::resources {

const std::array<std::uint32_t, 16>& standardPalette16()
{
    static const std::array<std::uint32_t, 16> table = {
        0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
        0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
    };
    return table;
}

namespace {

std::array<std::uint32_t, 256> makePalette256()
{
    std::array<std::uint32_t, 256> table{};
    std::size_t i = 0;
    for (std::uint32_t c : standardPalette16())
        table[i++] = c;
    // Steps of 51 span 0 to 255; a cube colour sits at 16 + 36r + 6g + b, so pure red is 196.
    for (std::uint32_t r = 0; r < 6; ++r)
        for (std::uint32_t g = 0; g < 6; ++g)
            for (std::uint32_t b = 0; b < 6; ++b)
                table[i++] = 0xFF000000u | (r * 51) << 16 | (g * 51) << 8 | b * 51;
    // Greys between the cube's six, for smooth shading.
    for (std::uint32_t k = 0; k < 24; ++k) {
        // Runs from 8 to 238, filling entries 232 to 255.
        const std::uint32_t v = 8 + k * 10;
        table[i++] = 0xFF000000u | v << 16 | v << 8 | v;
    }
    return table;
}

}  // namespace

const std::array<std::uint32_t, 256>& standardPalette256()
{
    static const std::array<std::uint32_t, 256> table = makePalette256();
    return table;
}

}  // namespace varnock::resources
