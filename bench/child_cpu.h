#pragma once
// CPU time of the child processes this one has waited for.
#include <sys/resource.h>

namespace varnock::bench {

// User and system seconds over all their threads.
inline double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace varnock::bench
