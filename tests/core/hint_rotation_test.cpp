/*
 * Checks when a hint gives way to a blank and which hint is chosen otherwise. The rotation lives
 * in two bytes owned by the caller, which must be kept between ticks.
 */
#include "core/hint_rotation.h"

#include <gtest/gtest.h>

#include <vector>

namespace varnock::core {
namespace {

TEST(HintRotation, ThreeBlankTicksAfterSixShown)
{
    uint8_t tick = 0, phase = 0;
    std::vector<bool> blank;
    for (int t = 1; t <= 20; ++t)
        blank.push_back(advanceHintRotation(tick, phase));
    // Ticks 1-2 shown, 3-5 blank, 6-11 shown, 12-14 blank, 15-20 shown.
    const std::vector<bool> expected = {0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(blank, expected);
}

TEST(HintRotation, PhaseWrapGivesNineShownTicks)
{
    uint8_t tick = 0, phase = 0;
    int shownRun = 0;
    std::vector<int> runs;
    // Two full turns of the phase byte at 768 ticks each, plus 12 ticks so that a blank closes the
    // second long run at tick 1539.
    for (int t = 1; t <= 3 * 256 * 2 + 12; ++t) {
        if (advanceHintRotation(tick, phase)) {
            if (shownRun)
                runs.push_back(shownRun);
            shownRun = 0;
        } else {
            ++shownRun;
        }
    }
    int nines = 0;
    // The first run is skipped: it has just two ticks.
    for (std::size_t i = 1; i < runs.size(); ++i) {
        EXPECT_TRUE(runs[i] == 6 || runs[i] == 9) << runs[i];
        nines += runs[i] == 9;
    }
    EXPECT_EQ(nines, 2);  // phases 254, 255 and 0, once every 768 ticks
}

TEST(HintRotation, ChoiceComparesUnsigned)
{
    EXPECT_EQ(chooseHint(true, 50000, 100), Hint::Blank);
    EXPECT_EQ(chooseHint(false, 19200, 19200), Hint::Warning);
    EXPECT_EQ(chooseHint(false, 19199, 19200), Hint::Note);
    EXPECT_EQ(chooseHint(false, 0, 0), Hint::Warning);
    // -120 reads as 4294967176, far above the count.
    EXPECT_EQ(chooseHint(false, 4000000, static_cast<uint32_t>(-120)), Hint::Note);
}

}  // namespace
}  // namespace varnock::core
