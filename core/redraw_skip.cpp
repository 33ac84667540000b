/*
 * Remembers how the last pass was drawn and lets a request skip only while all of it still
 * matches.
 */
#include "core/redraw_skip.h"

namespace varnock::core {

void RedrawSkip::passDrawn(const RasterSettings& settings, bool complete, bool onErasedPicture, uint64_t stamp)
{
    // An unsuitable pass also withdraws the permission an earlier one gave.
    m_kept = complete && onErasedPicture;
    m_settings = settings;
    m_stamp = stamp;
}

void RedrawSkip::bufferCleared()
{
    m_kept = false;
}

bool RedrawSkip::canSkip(const RasterSettings& settings, bool erasePending, uint64_t stamp) const
{
    return m_kept && erasePending && stamp == m_stamp && settings == m_settings;
}

}  // namespace varnock::core
