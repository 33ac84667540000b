// False colour: levels spread over a map between LO and HI, clamped beyond.
#include "core/colormap.h"

#include <gtest/gtest.h>

namespace varnock::core {
namespace {

TEST(Colormap, RangesParseOrAreRefused)
{
    EXPECT_TRUE(parseLevelRange("auto")->automatic);
    const auto r = parseLevelRange("10:4000");
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->automatic);
    EXPECT_EQ(r->lo, 10u);
    EXPECT_EQ(r->hi, 4000u);
    // The low end must be below the high end, so 5:5 is refused like 6:5. Signs, spaces, a missing
    // end, a third number and a value past 32 bits are refused too, and the word auto must match
    // in case.
    for (const char* bad : {"", "Auto", "5", "5:5", "6:5", ":5", "5:", "-1:5", "1:+5", "1:5:9", "1 :5", "0:99999999999"})
        EXPECT_FALSE(parseLevelRange(bad)) << bad;
    for (const char* word : {"grey", "inferno", "viridis", "iron"})
        EXPECT_TRUE(colormapFromWord(word)) << word;
    EXPECT_FALSE(colormapFromWord("jet"));
}

TEST(Colormap, LevelsSpreadOverTheRangeAndClampBeyondIt)
{
    Picture deep;
    deep.reset(PictureKind::Grey16, 5, 1, 4095);
    deep.levels = {0, 1000, 1500, 2000, 4095};
    Picture out;
    // 1500 lies halfway, and 500 x 255 / 1000 = 127.5 is rounded up to 128. The same out is passed
    // to each call below, so old pixels must be replaced, not added to.
    applyColormap(deep, Colormap::Grey, LevelRange{false, 1000, 2000}, out);
    ASSERT_EQ(out.kind, PictureKind::Grey8);
    EXPECT_EQ(out.bytes, (std::vector<uint8_t>{0, 0, 128, 255, 255}));

    // auto: the frame's own lowest and highest levels.
    applyColormap(deep, Colormap::Grey, LevelRange{}, out);
    // Here the range is 0 to 4095: 2000 x 255 / 4095 = 124.5 and a little more, hence 125, while
    // 1000 gives 62.3, hence 62.
    EXPECT_EQ(out.bytes, (std::vector<uint8_t>{0, 62, 93, 125, 255}));

    // A flat frame under auto takes the dark end, without dividing by zero.
    Picture flat;
    flat.reset(PictureKind::Grey8, 2, 1);
    flat.bytes = {7, 7};
    applyColormap(flat, Colormap::Inferno, LevelRange{}, out);
    // Both pixels must be entry 0 of the map, three bytes each.
    const auto& inferno = colormapColours(Colormap::Inferno);
    ASSERT_EQ(out.kind, PictureKind::Rgb);
    EXPECT_EQ(out.bytes, (std::vector<uint8_t>{inferno[0][0], inferno[0][1], inferno[0][2], inferno[0][0],
                                               inferno[0][1], inferno[0][2]}));
}

// The maps run from dark to light, each its own way.
TEST(Colormap, MapsRunFromDarkToLight)
{
    // The weights add up to 1000, so the limits below read as 100 and 180 on a scale of 255.
    const auto brightness = [](const std::array<uint8_t, 3>& c) { return 299 * c[0] + 587 * c[1] + 114 * c[2]; };
    for (const Colormap map : {Colormap::Grey, Colormap::Inferno, Colormap::Viridis, Colormap::Iron}) {
        const auto& colours = colormapColours(map);
        EXPECT_LT(brightness(colours[0]), 100 * 1000);
        EXPECT_GT(brightness(colours[255]), 180 * 1000);
        // Entries are compared 16 apart, which leaves room for ties between close neighbours
        // caused by rounding to bytes.
        for (int i = 16; i < 256; i += 16)
            EXPECT_GT(brightness(colours[static_cast<std::size_t>(i)]), brightness(colours[static_cast<std::size_t>(i - 16)]))
                << static_cast<int>(map) << " at " << i;
    }
    EXPECT_EQ(colormapColours(Colormap::Grey)[128], (std::array<uint8_t, 3>{128, 128, 128}));
    // Index 2 is blue and index 1 green.
    EXPECT_GT(colormapColours(Colormap::Viridis)[0][2], colormapColours(Colormap::Viridis)[0][1]) << "viridis starts blue";
    EXPECT_GT(colormapColours(Colormap::Iron)[180][0], colormapColours(Colormap::Iron)[180][2]) << "iron is red-orange above the middle";
}

}  // namespace
}  // namespace varnock::core
