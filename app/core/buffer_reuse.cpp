/*
 * Plain size arithmetic for the receive buffer; the caller does the clearing and allocating.
 */
#include "buffer_reuse.h"

#include <algorithm>

namespace varnock {

std::size_t CapacityAfterClear(std::size_t nUsed, std::size_t nCapacity)
{
    if (nUsed < nCapacity / 8)
        return 0;
    if (nUsed > nCapacity / 2)
        return std::min(4 * nUsed, std::max(nUsed, kReceiveCeiling));
    return nCapacity;
}

bool PassesCeiling(std::size_t nHeld, std::size_t nIncoming)
{
    // Testing nIncoming first keeps the subtraction from wrapping.
    return nIncoming > kReceiveCeiling || nHeld > kReceiveCeiling - nIncoming;
}

}  // namespace varnock
