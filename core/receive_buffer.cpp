/*
 * Sizes one byte vector for growing, clearing and idling. The capacity functions only calculate;
 * the append and the clear pass them the vector's current size and capacity, then carry out the
 * answer. The append does not itself hold the total to the ceiling: that is the caller's check,
 * made first.
 */
#include "core/receive_buffer.h"

#include <algorithm>
#include <new>

namespace varnock::core {

bool passesCeiling(std::size_t held, std::size_t incoming)
{
    // Subtracting instead of adding means a huge count cannot wrap; the first test keeps the
    // difference from going below zero.
    return incoming > kReceiveCeiling || held > kReceiveCeiling - incoming;
}

std::size_t capacityAfterClear(std::size_t used, std::size_t capacity)
{
    if (used < capacity / 8)
        return 0;
    if (used > capacity / 2) {
        const std::size_t room = 4 * used;
        // 20 MiB used of 32 gives 80 MiB; 40 used of 64 would give 160, past 128, so 256 is taken.
        return room > kReceiveCeiling / 2 ? std::max(used, kReceiveCeiling) : room;
    }
    return capacity;
}

std::size_t capacityToGrowTo(std::size_t held, std::size_t incoming, std::size_t capacity)
{
    if (incoming <= capacity && held <= capacity - incoming)
        return capacity;
    const std::size_t needed = held + incoming;
    const std::size_t doubled = std::max(needed, 2 * held);
    return doubled > kReceiveCeiling / 2 ? std::max(needed, kReceiveCeiling) : doubled;
}

void appendWithoutLargeCopy(std::vector<uint8_t>& buffer, const uint8_t* bytes, std::size_t count)
{
    try {
        buffer.reserve(capacityToGrowTo(buffer.size(), count, buffer.capacity()));
    } catch (const std::bad_alloc&) {
        // The insert grows the block as it did anyway.
    }
    buffer.insert(buffer.end(), bytes, bytes + count);
}

void clearKeepingRoom(std::vector<uint8_t>& buffer)
{
    const std::size_t room = capacityAfterClear(buffer.size(), buffer.capacity());
    buffer.clear();
    if (room == buffer.capacity())
        return;
    // The swap frees the old block before the new one is reserved, so both never exist together.
    std::vector<uint8_t>().swap(buffer);
    try {
        buffer.reserve(room);
    } catch (const std::bad_alloc&) {
        // Only room for what comes: the buffer grows as it did anyway.
    }
}

void releaseIdleRoom(std::vector<uint8_t>& buffer)
{
    if (!passesCeiling(buffer.capacity(), buffer.size()))
        buffer.shrink_to_fit();
}

}  // namespace varnock::core
