#pragma once
// Order statistics of a sample.
#include <algorithm>
#include <cmath>
#include <vector>

// The q-quantile (0..1) by the nearest-rank rule; 0 for an empty sample.
inline double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size())));
    return values[std::min(values.size(), std::max<std::size_t>(rank, 1)) - 1];
}

inline double median(const std::vector<double>& values)
{
    return quantile(values, 0.5);
}
