#pragma once
// When a request to draw the received frame may leave the picture as it is.
//
// While a device streams past a whole frame, every receive event asks for the
// same pass again. Once a pass has drawn all it ever will of the buffer on a
// freshly erased picture, erasing and drawing it again gives the same pixels,
// as long as the settings are the same, nothing else touched the picture and
// the buffer was not cleared since.
#include "core/rasteriser.h"

#include <cstdint>

namespace varnock::core {

class RedrawSkip {
public:
    // A pass was drawn with `settings`: `complete` when it ran to its end
    // before the buffer did, `onErasedPicture` when the picture had just been
    // erased for it; `stamp` is the picture's stamp after it (a stamp changes
    // with everything that erases or draws the picture).
    void passDrawn(const RasterSettings& settings, bool complete, bool onErasedPicture, uint64_t stamp);

    // The buffer was emptied: what the last pass showed is no longer its bytes.
    void bufferCleared();

    // A request with `settings` arrives while the picture waits for an erase
    // (`erasePending`) and is at `stamp`: true when it may keep its pixels
    // instead of being erased and drawn again.
    bool canSkip(const RasterSettings& settings, bool erasePending, uint64_t stamp) const;

private:
    bool m_kept = false;  // the last pass can stand for the next one
    RasterSettings m_settings{};
    uint64_t m_stamp = 0;
};

}  // namespace varnock::core
