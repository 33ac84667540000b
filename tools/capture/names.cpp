#include "tools/capture/names.h"

#include <cstdio>

namespace varnock::capture {

std::string frameFileName(uint64_t number, Format format)
{
    char name[64];
    std::snprintf(name, sizeof name, "frame-%06llu.%s", static_cast<unsigned long long>(number),
                  formatExtension(format));
    return name;
}

}  // namespace varnock::capture
