// Frames drawn as an RGGB mosaic: the cells the grey pass would draw, in
// colour. The mosaics are uniform per colour (every red site 200, green 100,
// blue 50), so by the bilinear rule every pixel that shows is (200, 100, 50)
// wherever it lies, edges included.
#include "core/mosaic_pass.h"

#include "tests/core/rgb32_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnock::core {
namespace {

constexpr uint32_t kColour = 0xFFC86432;  // (200, 100, 50)

// Row r of an RGGB mosaic with the sites' values above, M pixels.
std::vector<uint8_t> mosaicRow(int row, int cols)
{
    std::vector<uint8_t> bytes;
    for (int c = 0; c < cols; ++c) {
        if (row % 2 == 0)
            bytes.push_back(c % 2 == 0 ? 200 : 100);
        else
            bytes.push_back(c % 2 == 0 ? 100 : 50);
    }
    return bytes;
}

// A drawn cell whose colour is not kColour.
struct Odd {
    int col, row;
    uint32_t colour;
};

// What the image should hold: kColour on the listed cells' blocks (or the
// odd cells' own colours), the marker elsewhere. cells: one string a row of
// cells, '#' drawn, '.' not.
std::vector<uint32_t> expectedImage(const test::Image& image, const std::vector<std::string>& cells, int scale,
                                    const std::vector<Odd>& odd)
{
    std::vector<uint32_t> want(image.pixels.size(), test::kMarker);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const auto r = static_cast<std::size_t>(y / scale);
            const auto c = static_cast<std::size_t>(x / scale);
            if (r >= cells.size() || c >= cells[r].size() || cells[r][c] != '#')
                continue;
            uint32_t colour = kColour;
            for (const Odd& o : odd)
                if (o.col == static_cast<int>(c) && o.row == static_cast<int>(r))
                    colour = o.colour;
            want[static_cast<std::size_t>(y) * (image.width + test::kPadding) + x] = colour;
        }
    }
    return want;
}

TEST(MosaicPass, ColourOnlyWhenOfferedAndChosen)
{
    EXPECT_EQ(shownPixels(false, 0), PixelFormat::Grey8);
    EXPECT_EQ(shownPixels(false, 1), PixelFormat::Grey8);
    EXPECT_EQ(shownPixels(true, 0), PixelFormat::Grey8);
    EXPECT_EQ(shownPixels(true, -1), PixelFormat::Grey8);
    EXPECT_EQ(shownPixels(true, 1), PixelFormat::BayerRggb);
}

// The same bytes cut by the same rules as in grey, at the same scale and
// place; cells the pass did not reach are not drawn and count for none of
// their neighbours.
TEST(MosaicPass, CellsAsTheGreyPassCutsThem)
{
    const struct Case {
        const char* name;
        int cols, rows, protocol, width, height;
        std::vector<uint8_t> bytes;
        std::vector<std::string> cells;
        int scale;
        std::vector<Odd> odd;
    } cases[] = {
        {"whole frame, default", 4, 3, 0, 9, 10,
         [] {
             std::vector<uint8_t> b;
             for (int r = 0; r < 3; ++r)
                 for (uint8_t v : mosaicRow(r, 4))
                     b.push_back(v);
             return b;
         }(),
         {"####", "####", "####"}, 2, {}},
        {"part of a frame", 4, 3, 0, 8, 6,
         [] {
             std::vector<uint8_t> b = mosaicRow(0, 4);
             const std::vector<uint8_t> second = mosaicRow(1, 4);
             b.insert(b.end(), second.begin(), second.end());
             b.push_back(200);
             return b;
         }(),
         {"####", "####", "#..."}, 2, {}},
        // A flag at column 3 (> M / 2) begins row 2: cell (3, 1) is never
        // drawn. Its neighbours at the right edge had it as their only blue
        // site: they have no blue; the others take the blue of (1, 1).
        {"short row, custom", 4, 3, 1, 4, 3,
         [] {
             std::vector<uint8_t> b;
             for (int r = 0; r < 3; ++r) {
                 b.push_back(255);
                 std::vector<uint8_t> row = mosaicRow(r, 4);
                 b.insert(b.end(), row.begin(), row.begin() + (r == 1 ? 3 : 4));
             }
             return b;
         }(),
         {"####", "###.", "####"}, 1, {{3, 0, Rgb32Sink::Rgb(200, 100, 0)}, {3, 2, Rgb32Sink::Rgb(200, 100, 0)}}},
        // A flag at column 1 restarts row 0: the row is drawn again from column 0.
        {"restarted row, custom", 4, 2, 1, 8, 4,
         {255, 17, 255, 200, 100, 200, 100, 255, 100, 50, 100, 50}, {"####", "####"}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterSettings s{c.cols, c.rows, c.protocol, 255, c.width, c.height};
        s.pixels = PixelFormat::BayerRggb;
        test::Image image(c.width, c.height);
        Rgb32Sink sink = image.sink();
        int32_t request = 1;
        int32_t shown = 0;
        rasteriseShown(s, c.bytes, &request, shown, sink);
        EXPECT_EQ(request, 0);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(image.pixels, expectedImage(image, c.cells, c.scale, c.odd));
    }
}

// The colours are the demosaic's, not the sites' grey: a 2 x 2 mosaic R 10,
// G 20 / G 40, B 80 gives every pixel its own site and the mean of the
// greens it touches.
TEST(MosaicPass, SitesGetTheirNeighboursColours)
{
    RasterSettings s{2, 2, 0, 255, 2, 2};
    s.pixels = PixelFormat::BayerRggb;
    test::Image image(2, 2);
    Rgb32Sink sink = image.sink();
    int32_t request = 1;
    int32_t shown = 0;
    rasteriseShown(s, {10, 20, 40, 80}, &request, shown, sink);
    const std::size_t line = 2 + test::kPadding;
    EXPECT_EQ(image.pixels[0], Rgb32Sink::Rgb(10, 30, 80));
    EXPECT_EQ(image.pixels[1], Rgb32Sink::Rgb(10, 20, 80));
    EXPECT_EQ(image.pixels[line], Rgb32Sink::Rgb(10, 40, 80));
    EXPECT_EQ(image.pixels[line + 1], Rgb32Sink::Rgb(10, 30, 80));
}

// What the grey pass leaves undrawn stays undrawn in colour: no request, no
// M, a scale of 0.
TEST(MosaicPass, NothingToDraw)
{
    const struct {
        const char* name;
        int cols, width;
        int32_t request;
        int32_t shownAfter;
    } cases[] = {
        {"no request", 2, 8, 0, 0},
        {"M = 0", 0, 8, 1, 0},
        {"scale 0", 16, 8, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RasterSettings s{c.cols, 2, 0, 255, c.width, 8};
        s.pixels = PixelFormat::BayerRggb;
        test::Image image(8, 8);
        Rgb32Sink sink = image.sink();
        int32_t request = c.request;
        int32_t shown = 0;
        rasteriseShown(s, std::vector<uint8_t>(40, 100), &request, shown, sink);
        EXPECT_EQ(request, 0);
        EXPECT_EQ(shown, c.shownAfter);
        EXPECT_EQ(image.pixels, std::vector<uint32_t>(image.pixels.size(), test::kMarker));
    }
}

}  // namespace
}  // namespace varnock::core
