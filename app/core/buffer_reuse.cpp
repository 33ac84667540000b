#include "buffer_reuse.h"

namespace varnock {

bool KeepCapacityOnClear(std::size_t nUsed, std::size_t nCapacity)
{
    return nUsed >= nCapacity / 4;
}

}  // namespace varnock
