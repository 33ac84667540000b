#include "buffer_reuse.h"

namespace varnock {

std::size_t CapacityAfterClear(std::size_t nUsed, std::size_t nCapacity)
{
    if (nUsed < nCapacity / 8)
        return 0;
    if (nUsed > nCapacity / 2)
        return 4 * nUsed;
    return nCapacity;
}

}  // namespace varnock
