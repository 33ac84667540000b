/*
 * Checks when a requested redraw may be left out because the picture already shows its result.
 * Each case reports a drawn pass to RedrawSkip, with its settings, whether it was complete,
 * whether it began on an erased picture and the stamp it left. It then may clear the buffer, and
 * asks canSkip() about a new request.
 */
#include "core/redraw_skip.h"

#include <gtest/gtest.h>

namespace varnock::core {
namespace {

const RasterSettings kSettings{160, 120, 0, 255, 647, 528};
const RasterSettings kOtherFlag{160, 120, 0, 254, 647, 528};

TEST(RedrawSkip, OnlyAnUntouchedCompletePassOnAnErasedPictureStands)
{
    struct Case {
        const char* name;
        bool complete, onErased;
        bool cleared;             // the buffer was cleared after the pass
        RasterSettings request;   // settings of the new request
        bool erasePending;
        uint64_t stampNow;        // the pass left stamp 7
        bool skip;
    };
    // The first row is the one case that skips. Each later row changes a single condition from it,
    // so a failure points to the condition that was ignored.
    const Case cases[] = {
        {"the same pass again", true, true, false, kSettings, true, 7, true},
        {"the pass ran out of bytes", false, true, false, kSettings, true, 7, false},
        {"drawn over what was there", true, false, false, kSettings, true, 7, false},
        {"the buffer was cleared", true, true, true, kSettings, true, 7, false},
        {"other settings", true, true, false, kOtherFlag, true, 7, false},
        {"something drew or erased since", true, true, false, kSettings, true, 8, false},
        {"no erase waits: a paint shows what is there", true, true, false, kSettings, false, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RedrawSkip rule;
        rule.passDrawn(kSettings, c.complete, c.onErased, 7);
        if (c.cleared)
            rule.bufferCleared();
        EXPECT_EQ(rule.canSkip(c.request, c.erasePending, c.stampNow), c.skip);
    }
}

TEST(RedrawSkip, NothingStandsBeforeTheFirstPassOrAfterAnIncompleteOne)
{
    RedrawSkip rule;
    // Default settings and stamp 0 could equal the initial values of a fresh rule, so a match on
    // values alone must not be enough.
    EXPECT_FALSE(rule.canSkip(RasterSettings{}, true, 0));
    rule.passDrawn(kSettings, true, true, 3);
    rule.passDrawn(kSettings, false, true, 5);  // the later pass counts
    EXPECT_FALSE(rule.canSkip(kSettings, true, 5));
    // The stamp of the earlier, complete pass must not bring that pass back.
    EXPECT_FALSE(rule.canSkip(kSettings, true, 3));
}

}  // namespace
}  // namespace varnock::core
