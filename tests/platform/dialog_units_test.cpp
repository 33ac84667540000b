// Dialog units to pixels, and the size a stand-in font gets: both without a
// window.
#include "platform/dialog_units.h"
#include "platform/stand_in_size.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Template 102's window and picture area under the base units of the
// template font at 96 dpi (6 x 12), at 144 dpi (9 x 18), and those of the
// stand-in font at its template size (7 x 14), which made the window too
// tall for a 768-pixel screen.
TEST(DialogUnits, MapTheTemplatesWindowAndPicture)
{
    const struct {
        int baseX, baseY;
        QSize window;
        QRect picture;
    } cases[] = {
        {6, 12, {902, 629}, {242, 81, 647, 528}},
        {9, 18, {1352, 943}, {362, 122, 970, 792}},
        {7, 14, {1052, 733}, {282, 95, 754, 616}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.baseX << " x " << c.baseY);
        const varnock::platform::DialogUnits units(c.baseX, c.baseY);
        EXPECT_EQ(units.toPixels(QSize(601, 419)), c.window);
        EXPECT_EQ(units.toPixels(QRect(161, 54, 431, 352)), c.picture);
    }
}

// Position and size are rounded each on its own, halves away from zero, so
// a width does not depend on where the control starts.
TEST(DialogUnits, RoundEachValueOnItsOwn)
{
    const varnock::platform::DialogUnits units(6, 12);
    EXPECT_EQ(units.toPixels(QRect(1, 1, 1, 1)), QRect(2, 2, 2, 2));    // 1.5 each
    EXPECT_EQ(units.toPixels(QRect(2, 4, 3, 12)), QRect(3, 6, 5, 18));  // 3, 6, 4.5, 18
    EXPECT_EQ(units.toPixels(QRect(-1, -3, 0, 0)), QRect(-2, -5, 0, 0));
    const varnock::platform::DialogUnits wide(7, 14);
    EXPECT_EQ(wide.toPixels(QRect(161, 0, 431, 0)).width(), wide.toPixels(QRect(0, 0, 431, 0)).width());
}

// Cells per pixel size of made-up fonts, against a template font of 12
// pixels whose cell is 6 x 12 (at 96 dpi), or of 18 pixels and 9 x 18.
TEST(StandInSize, LargestSizeThatTakesNoMoreRoomThanTheTemplateFont)
{
    using Cells = std::map<int, varnock::platform::TextCell>;
    const struct {
        const char* font;
        int templatePixels;
        varnock::platform::TextCell templateCell;
        Cells cells;  // sizes missing here are too large in both directions
        int expected;
    } cases[] = {
        {"the template font's own cell", 12, {6, 12}, {{12, {6, 12}}}, 12},
        {"wider and taller at the template's size", 12, {6, 12}, {{12, {7, 14}}, {11, {6, 13}}, {10, {6, 11}}}, 10},
        {"narrow, taller lines", 12, {6, 12}, {{12, {5, 14}}, {11, {5, 13}}, {10, {5, 12}}}, 10},
        {"low, wider characters", 12, {6, 12}, {{12, {8, 12}}, {11, {7, 11}}, {10, {6, 10}}}, 10},
        {"never fits: half the template's size", 12, {6, 12}, {}, 6},
        {"a 1-pixel template font", 1, {1, 1}, {}, 1},
        {"144 dpi", 18, {9, 18}, {{18, {10, 21}}, {17, {9, 20}}, {16, {9, 18}}}, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        std::vector<int> asked;
        const int size = varnock::platform::unclippedStandInPixelSize(
            c.templatePixels, c.templateCell, [&](int pixels) {
                asked.push_back(pixels);
                const auto found = c.cells.find(pixels);
                return found != c.cells.end() ? found->second : varnock::platform::TextCell{99, 99};
            });
        EXPECT_EQ(size, c.expected);
        for (int pixels : asked) {
            EXPECT_LE(pixels, c.templatePixels);
            EXPECT_GE(pixels, 1);
        }
    }
}

}  // namespace
