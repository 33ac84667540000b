/*
 * Supplies the fixed colour tables and finds a pixel's closest entry by scanning a whole table.
 * The index comes back as one byte, so a table may hold at most 256 entries.
 */
#include "core/bmp_palette.h"

namespace varnock::core {

namespace {

const uint32_t kSixteen[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// The loop order fixes the cube's indices at 16 + 36r + 6g + b: r 1, g 2, b 3 is entry 67,
// 0x336699.
std::vector<uint32_t> MakeByteTable()
{
    std::vector<uint32_t> table(kSixteen, kSixteen + 16);
    for (uint32_t r = 0; r < 6; ++r)
        for (uint32_t g = 0; g < 6; ++g)
            for (uint32_t b = 0; b < 6; ++b)
                table.push_back((r * 51u) << 16 | (g * 51u) << 8 | b * 51u);
    for (uint32_t i = 0; i < 24; ++i) {
        const uint32_t v = 6u + 10u * i;
        table.push_back(v << 16 | v << 8 | v);
    }
    return table;
}

int Channel(uint32_t rgb, int shift)
{
    return static_cast<int>((rgb >> shift) & 0xFFu);
}

}  // namespace

const std::vector<uint32_t>& bmpPalette(uint16_t bitCount)
{
    // The first call builds all the tables, whichever count it asks for; the references stay valid
    // afterwards.
    static const std::vector<uint32_t> mono = {0x000000, 0xFFFFFF};
    static const std::vector<uint32_t> sixteen(kSixteen, kSixteen + 16);
    static const std::vector<uint32_t> byte = MakeByteTable();
    static const std::vector<uint32_t> none;
    switch (bitCount) {
    case 1:
        return mono;
    case 4:
        return sixteen;
    case 8:
        return byte;
    default:
        return none;
    }
}

uint8_t nearestPaletteIndex(const std::vector<uint32_t>& palette, uint32_t rgb)
{
    std::size_t best = 0;
    int bestDistance = 0;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int dr = Channel(rgb, 16) - Channel(palette[i], 16);
        const int dg = Channel(rgb, 8) - Channel(palette[i], 8);
        const int db = Channel(rgb, 0) - Channel(palette[i], 0);
        const int distance = dr * dr + dg * dg + db * db;
        // Entry 0 sets the first distance. The strict comparison keeps the earlier of two equals,
        // so 0xFF0000 gives 9, not its cube copy at 196.
        if (i == 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<uint8_t>(best);
}

}  // namespace varnock::core
