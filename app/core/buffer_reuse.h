#pragma once
// What a clear does with the receive buffer's memory. A stream faster than the
// timer's clear fills tens of megabytes between two ticks; giving all of it
// back at every clear makes the next cycle fault it in again, page by page,
// which costs the reader a quarter or more of its speed. Keeping it for ever would
// hold a burst's peak long after the burst.
#include <cstddef>

namespace varnock {

// Whether a clear that empties a buffer holding nUsed bytes of nCapacity keeps
// the memory for what comes next: yes while the stream used at least a
// quarter of it, so that a rate that varies by a factor of two or so does not
// make the buffer churn.
bool KeepCapacityOnClear(std::size_t nUsed, std::size_t nCapacity);

}  // namespace varnock
