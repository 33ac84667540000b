#pragma once
// What a clear does with the receive buffer's memory. A stream faster than the
// timer's clear fills tens of megabytes between two ticks; giving all of it
// back at every clear makes the next cycle fault it in again, page by page,
// which costs the reader a quarter or more of its speed. Keeping it for ever
// would hold a burst's peak long after the burst, and a buffer that outgrows
// what it kept is copied into a block twice the size, both resident at once.
#include <cstddef>

namespace varnock {

// The most bytes the receive buffer holds. A picture area shows frames of a
// few hundred kilobytes, cleared at twice their size, and a stream at full
// speed fills about 80 MB between two ticks; only settings whose automatic
// clear is out of reach come near it. Without it such a stream grows the
// viewer until the kernel kills it, and the 32-bit count wraps.
constexpr std::size_t kReceiveCeiling = std::size_t{256} << 20;

// Whether appending nIncoming bytes to nHeld takes the buffer past the
// ceiling: the buffer is cleared first.
bool PassesCeiling(std::size_t nHeld, std::size_t nIncoming);

// The capacity a clear leaves the emptied buffer with, after the stream had
// filled nUsed bytes of nCapacity. Only pages a stream writes become
// resident, so a generous capacity costs address space, not memory.
// - 0 when it used less than an eighth: the burst is over, the memory goes back;
// - 4 x nUsed when it used more than half, at most the ceiling: room for the
//   next cycles to fill half to twice as much without a copy, taken while
//   there is nothing to copy;
// - nCapacity otherwise.
std::size_t CapacityAfterClear(std::size_t nUsed, std::size_t nCapacity);

}  // namespace varnock
