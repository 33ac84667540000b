#pragma once
// The hint line's rhythm: ticks are counted in phases of three, and every
// phase whose number is 1 mod 3 shows a blank line. Both counters are 8-bit,
// so the phase wraps at 256, which is not a multiple of 3: once every 768
// ticks the shown stretch lasts nine ticks instead of six.
#include <cstdint>

namespace varnock::core {

enum class Hint { Blank, Warning, Note };

// Advances the rotation by one tick; true when this tick's hint is blank.
bool advanceHintRotation(uint8_t& tick, uint8_t& phase);

// What a tick shows: blank in a blank phase, the warning once a whole frame
// has arrived (unsigned comparison), the usage note otherwise.
Hint chooseHint(bool blankPhase, uint32_t rxCount, uint32_t frameSize);

}  // namespace varnock::core
