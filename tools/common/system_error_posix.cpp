/*
 * Copies strerror's text into a string, since a later call may overwrite its buffer.
 */
#include "tools/common/system_error.h"

#include <cstring>

namespace varnock::common {

std::string systemErrorText(unsigned long code)
{
    return std::strerror(static_cast<int>(code));
}

}  // namespace varnock::common
