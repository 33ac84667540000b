/*
 * Times the hint line; the caller keeps both counters between calls.
 */
#include "core/hint_rotation.h"

namespace varnock::core {

bool advanceHintRotation(uint8_t& tick, uint8_t& phase)
{
    ++tick;
    // Starting from 0 and 0, calls 3 to 5 are blank and 6 to 11 are not.
    if (tick >= 3) {
        tick = 0;
        ++phase;  // wraps at 256
    }
    return phase % 3 == 1;
}

Hint chooseHint(bool blankPhase, uint32_t rxCount, uint32_t frameSize)
{
    if (blankPhase)
        return Hint::Blank;
    return rxCount >= frameSize ? Hint::Warning : Hint::Note;
}

}  // namespace varnock::core
