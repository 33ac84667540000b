/*
 * Shows single-channel pictures in false colour. build blends a few anchors into 256 colours, and
 * colormapColours keeps one such table per map. applyColormap first turns every possible level
 * into a table index, then looks up each pixel. It divides by hi - lo, so a range that is not
 * automatic must have lo < hi, as parseLevelRange ensures.
 */
#include "core/colormap.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace varnock::core {
namespace {

// The word lookup and the word list both read this table. A new map needs a row here and a case in
// colormapColours, or it is drawn as grey.
constexpr ColormapInfo kMaps[] = {
    {Colormap::Grey, "grey", "black to white"},
    {Colormap::Inferno, "inferno", "black, purple, orange, pale yellow"},
    {Colormap::Viridis, "viridis", "dark blue, teal, green, yellow"},
    {Colormap::Iron, "iron", "the thermal camera's black, blue, red, orange, yellow, white"},
};

// Positions must rise strictly from 0 to 1; two equal neighbours would make build divide by zero.
struct Stop {
    double at;
    uint8_t r, g, b;
};

// Anchors sampled from each map at even steps; the colours between are
// linear blends.
constexpr Stop kInferno[] = {{0.0, 0, 0, 4},        {0.125, 31, 12, 72},  {0.25, 85, 15, 109},
                             {0.375, 136, 34, 106}, {0.5, 186, 54, 85},   {0.625, 227, 89, 51},
                             {0.75, 249, 140, 10},  {0.875, 249, 201, 50}, {1.0, 252, 255, 164}};
constexpr Stop kViridis[] = {{0.0, 68, 1, 84},     {0.125, 71, 44, 122}, {0.25, 59, 81, 139},
                             {0.375, 44, 113, 142}, {0.5, 33, 144, 141}, {0.625, 39, 173, 129},
                             {0.75, 92, 200, 99},   {0.875, 170, 220, 50}, {1.0, 253, 231, 37}};
constexpr Stop kIron[] = {{0.0, 0, 0, 0},      {0.15, 32, 0, 140},  {0.35, 145, 0, 155}, {0.55, 225, 60, 30},
                          {0.75, 250, 160, 0}, {0.9, 255, 230, 80}, {1.0, 255, 255, 255}};
constexpr Stop kGrey[] = {{0.0, 0, 0, 0}, {1.0, 255, 255, 255}};

// N is deduced from the array and must be at least 2, since each colour is blended from a pair of
// stops.
template <std::size_t N>
std::array<std::array<uint8_t, 3>, 256> build(const Stop (&stops)[N])
{
    std::array<std::array<uint8_t, 3>, 256> colours{};
    for (int i = 0; i < 256; ++i) {
        const double t = i / 255.0;
        std::size_t k = 0;
        // Stops at the last pair, so stops[k + 1] exists. A t exactly on a stop stays in the
        // segment below it, with f = 1.
        while (k + 2 < N && stops[k + 1].at < t)
            ++k;
        const Stop& a = stops[k];
        const Stop& b = stops[k + 1];
        const double f = std::clamp((t - a.at) / (b.at - a.at), 0.0, 1.0);
        // y - x is computed as int, so a falling channel works too; adding 0.5 rounds. Inferno
        // entry 16 has f = 0.502, so red goes from 0 towards 31 and becomes 16.
        const auto mix = [f](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x + (y - x) * f + 0.5); };
        colours[static_cast<std::size_t>(i)] = {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
    }
    return colours;
}

std::optional<uint32_t> wholeNumber(const std::string& text)
{
    uint32_t value = 0;
    const char* end = text.data() + text.size();
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    // A number too large for 32 bits fails through ec, and trailing characters leave ptr short of
    // end: "4294967296" and "12x" are both refused.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

}  // namespace

const ColormapInfo* colormapTable(std::size_t* count)
{
    *count = std::size(kMaps);
    return kMaps;
}

std::optional<Colormap> colormapFromWord(const std::string& word)
{
    for (const ColormapInfo& info : kMaps) {
        if (word == info.word)
            return info.map;
    }
    return std::nullopt;
}

std::string colormapWords()
{
    std::string words;
    for (const ColormapInfo& info : kMaps)
        words += (words.empty() ? "" : ", ") + std::string(info.word);
    return words;
}

const std::array<std::array<uint8_t, 3>, 256>& colormapColours(Colormap map)
{
    // All four tables are built on the first call, whichever map is asked for.
    static const auto grey = build(kGrey);
    static const auto inferno = build(kInferno);
    static const auto viridis = build(kViridis);
    static const auto iron = build(kIron);
    switch (map) {
    case Colormap::Inferno:
        return inferno;
    case Colormap::Viridis:
        return viridis;
    case Colormap::Iron:
        return iron;
    case Colormap::Grey:
        break;
    }
    return grey;
}

std::optional<LevelRange> parseLevelRange(const std::string& text)
{
    if (text == "auto")
        return LevelRange{};
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    const auto lo = wholeNumber(text.substr(0, colon));
    // The split is at the first colon, so "1:2:3" fails here on "2:3".
    const auto hi = wholeNumber(text.substr(colon + 1));
    if (!lo || !hi || *lo >= *hi)
        return std::nullopt;
    return LevelRange{false, *lo, *hi};
}

void applyColormap(const Picture& in, Colormap map, const LevelRange& range, Picture& out)
{
    const bool deep = in.kind == PictureKind::Grey16;
    const std::size_t n = in.pixelCount();
    // Only Grey16 is read from levels; any other kind is read as one byte per pixel.
    const auto level = [&](std::size_t i) -> uint32_t { return deep ? in.levels[i] : in.bytes[i]; };
    uint32_t lo = range.lo, hi = range.hi;
    if (range.automatic) {
        lo = UINT32_MAX;
        hi = 0;
        for (std::size_t i = 0; i < n; ++i) {
            lo = std::min(lo, level(i));
            hi = std::max(hi, level(i));
        }
        // Makes the span 1, never 0. With no pixels lo is still UINT32_MAX and hi wraps to 0, but
        // the unsigned hi - lo is 1 all the same.
        if (n == 0 || lo >= hi)
            hi = lo + 1;  // a flat picture: every pixel at the dark end
    }
    // Each possible level's entry once: at most 65536 of them.
    const uint32_t levels = deep ? 65536u : 256u;
    std::vector<uint8_t> index(levels);
    const uint64_t span = hi - lo;
    for (uint32_t v = 0; v < levels; ++v) {
        // Levels below lo count as 0 and levels above hi as the full span.
        const uint64_t above = v <= lo ? 0 : std::min<uint64_t>(v - lo, span);
        // Rounded to the nearest entry: for 100:300, level 150 gives (50 * 255 + 100) / 200 = 64.
        // The product is 64-bit because span can come close to 2^32.
        index[v] = static_cast<uint8_t>((above * 255 + span / 2) / span);
    }
    const bool grey = map == Colormap::Grey;
    // The loop below still reads in while it writes out, so they must be different pictures: RGB
    // output would overwrite 8-bit levels not yet read.
    out.reset(grey ? PictureKind::Grey8 : PictureKind::Rgb, in.width, in.height);
    const auto& colours = colormapColours(map);
    for (std::size_t i = 0; i < n; ++i) {
        const uint8_t k = index[level(i)];
        if (grey) {
            out.bytes[i] = k;
        } else {
            const auto& c = colours[k];
            std::copy(c.begin(), c.end(), out.bytes.begin() + static_cast<std::ptrdiff_t>(3 * i));
        }
    }
}

}  // namespace varnock::core
