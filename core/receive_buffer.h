#pragma once
// The receive buffer's memory: what a clear keeps, what a pause gives back,
// and the most it ever holds.
//
// A stream faster than the timer's clear fills tens of megabytes between two
// ticks; giving all of it back at every clear makes the next cycle fault it in
// again, page by page, which costs the reader a quarter or more of its speed.
// Keeping it for ever would hold a burst's peak long after the burst. A
// buffer that outgrows its block is copied into a larger one, both resident
// at once: past half the ceiling that copy alone would pass it, so a large
// buffer grows straight to the ceiling while it is at most half of it, and
// every capacity is either at most half the ceiling or the ceiling itself.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnock::core {

// The most bytes the buffer holds. A picture area shows frames of a few
// hundred kilobytes, cleared at twice their size, and a stream at full speed
// fills about 80 MB between two ticks; only settings whose automatic clear is
// out of reach come near it. Without it such a stream grows the viewer until
// the kernel kills it, and the 32-bit count wraps.
constexpr std::size_t kReceiveCeiling = std::size_t{256} << 20;

// Whether appending `incoming` bytes to `held` takes the buffer past the
// ceiling: the buffer is cleared first.
bool passesCeiling(std::size_t held, std::size_t incoming);

// The capacity a clear leaves the emptied buffer with, after the stream had
// filled `used` bytes of `capacity`. Only pages a stream writes become
// resident, so a generous capacity costs address space, not memory.
// - 0 when it used less than an eighth: the burst is over, the memory goes back;
// - 4 x used when it used more than half: room for the next cycles to fill
//   half to twice as much without a copy, taken while there is nothing to
//   copy; the ceiling once that passes half of it (see capacityToGrowTo);
// - capacity otherwise.
std::size_t capacityAfterClear(std::size_t used, std::size_t capacity);

// Empties the buffer with the capacity capacityAfterClear() gives it: the old
// block goes first, then the new one is taken while empty. Without memory for
// the room, the buffer grows from nothing as it would anyway.
void clearKeepingRoom(std::vector<uint8_t>& buffer);

// The capacity to take before appending `incoming` to `held` bytes in a block
// of `capacity`: the capacity itself when they fit, else twice what is held
// (at least what is needed) as a vector grows, but the ceiling once that
// passes half of it. The copy into the new block then holds at most half the
// ceiling twice, and a buffer at the ceiling's size is never copied.
std::size_t capacityToGrowTo(std::size_t held, std::size_t incoming, std::size_t capacity);

// Appends the bytes, growing the block as capacityToGrowTo() says. Without
// memory for the ceiling, the vector grows as it would anyway.
void appendWithoutLargeCopy(std::vector<uint8_t>& buffer, const uint8_t* bytes, std::size_t count);

// After a tick that found nothing new: the memory beyond the bytes goes back,
// unless the old block and its copy together would pass the ceiling; then it
// stays until the next clear, no more than the ceiling.
void releaseIdleRoom(std::vector<uint8_t>& buffer);

}  // namespace varnock::core
