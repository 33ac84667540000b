/*
 * Copies argv from its second word on, skipping the program's name.
 */
#include "tools/common/arguments.h"

namespace varnock::common {

std::vector<std::string> programArguments(int argc, char** argv)
{
    return {argv + 1, argv + argc};
}

}  // namespace varnock::common
