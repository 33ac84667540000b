#include "core/receive_buffer.h"

#include <algorithm>
#include <new>

namespace varnock::core {

bool passesCeiling(std::size_t held, std::size_t incoming)
{
    return incoming > kReceiveCeiling || held > kReceiveCeiling - incoming;
}

std::size_t capacityAfterClear(std::size_t used, std::size_t capacity)
{
    if (used < capacity / 8)
        return 0;
    if (used > capacity / 2)
        return std::min(4 * used, std::max(used, kReceiveCeiling));
    return capacity;
}

void clearKeepingRoom(std::vector<uint8_t>& buffer)
{
    const std::size_t room = capacityAfterClear(buffer.size(), buffer.capacity());
    buffer.clear();
    if (room == buffer.capacity())
        return;
    std::vector<uint8_t>().swap(buffer);
    try {
        buffer.reserve(room);
    } catch (const std::bad_alloc&) {
        // Only room for what comes: the buffer grows as it did anyway.
    }
}

void releaseIdleRoom(std::vector<uint8_t>& buffer)
{
    buffer.shrink_to_fit();
}

}  // namespace varnock::core
