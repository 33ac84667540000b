#include "tools/capture/detect/resemblance.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace varnock::capture::detect {
namespace {

// Pairs compared per lag: enough for a steady mean, few enough that 4096 lags
// cost a fraction of a second.
constexpr uint64_t kWindow = 48 * 1024;

double strengthAt(const LagProfile& p, uint64_t d)
{
    return p.baseline > 0 ? 1.0 - p.difference[d] / p.baseline : 0.0;
}

}  // namespace

LagProfile lagProfile(const std::vector<uint8_t>& bytes, uint64_t start, uint64_t maxLag)
{
    LagProfile p;
    const uint64_t size = bytes.size() > start ? bytes.size() - start : 0;
    maxLag = std::min(maxLag, size / 3);
    if (maxLag < 2)
        return p;
    const uint64_t window = std::min(kWindow, size - maxLag);
    p.sampled = window;
    p.difference.assign(maxLag + 1, 0.0);
    const uint8_t* b = bytes.data() + start;
    for (uint64_t d = 1; d <= maxLag; ++d) {
        uint64_t sum = 0;
        const uint8_t* other = b + d;
        for (uint64_t i = 0; i < window; ++i)
            sum += static_cast<uint64_t>(std::abs(static_cast<int>(b[i]) - static_cast<int>(other[i])));
        p.difference[d] = static_cast<double>(sum) / static_cast<double>(window);
    }
    std::vector<double> sorted(p.difference.begin() + 1, p.difference.end());
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    p.baseline = sorted[sorted.size() / 2];
    return p;
}

double dipSharpness(const LagProfile& p, uint64_t d)
{
    const uint64_t last = p.difference.size() - 1;
    if (d < 2 || d >= last)
        return 0;
    const double here = p.difference[d];
    const double side = std::min(p.difference[d - 1], p.difference[d + 1]);
    if (here >= side || side <= 0)
        return 0;
    return (side - here) / side;
}

double dipAgainstNeighbours(const LagProfile& p, uint64_t d)
{
    const uint64_t last = p.difference.size() - 1;
    if (d < 2 || d >= last)
        return 0;
    const double side = std::min(p.difference[d - 1], p.difference[d + 1]);
    const double depth = side - p.difference[d];
    if (depth <= 0)
        return 0;
    return p.difference[1] > 0 ? depth / p.difference[1] : 1.0;
}

bool isDip(const LagProfile& p, uint64_t d)
{
    return dipSharpness(p, d) >= 0.1 || dipAgainstNeighbours(p, d) >= 0.3;
}

RowPeriod findRowPeriod(const LagProfile& p)
{
    RowPeriod none;
    if (p.difference.size() < 4 || p.baseline <= 0)
        return none;
    const uint64_t last = p.difference.size() - 1;
    // The deepest sharp dip.
    double deepest = 0;
    for (uint64_t d = 2; d < last; ++d) {
        if (isDip(p, d))
            deepest = std::max(deepest, strengthAt(p, d));
    }
    if (deepest <= 0)
        return none;
    // Lags about as deep as the deepest, shortest first; one whose multiples
    // dip as well wins over one whose multiples do not (a texture's).
    std::vector<RowPeriod> near;
    for (uint64_t d = 2; d < last; ++d) {
        if (!isDip(p, d) || strengthAt(p, d) < deepest - 0.05)
            continue;
        RowPeriod found{d, strengthAt(p, d), dipSharpness(p, d), dipAgainstNeighbours(p, d), true};
        // Slanting lines move the best match of k rows down by up to k
        // bytes: a multiple agrees when it is about as low as any lag that near.
        for (uint64_t k = 2; k <= 3 && k * d + k + 1 < last; ++k) {
            double lowest = p.difference[k * d];
            for (uint64_t e = k * d - k - 1; e <= k * d + k + 1; ++e)
                lowest = std::min(lowest, p.difference[e]);
            if (p.difference[k * d] > 1.1 * lowest + 0.01 * p.baseline)
                found.multiplesAgree = false;
        }
        near.push_back(found);
    }
    if (near.empty())
        return none;
    RowPeriod best = near.front();
    for (const RowPeriod& r : near) {
        if (r.multiplesAgree) {
            best = r;
            break;
        }
    }
    // A still picture's whole frame repeats exactly and is the deepest dip:
    // its rows are a shorter lag that divides it and dips on its own.
    for (uint64_t d = 2; d * 2 <= best.period; ++d) {
        if (best.period % d == 0 && isDip(p, d) && strengthAt(p, d) >= 0.3)
            return RowPeriod{d, strengthAt(p, d), dipSharpness(p, d), dipAgainstNeighbours(p, d), true};
    }
    return best;
}

namespace {

// Lags either side of a valley's bottom where its walls are measured.
constexpr uint64_t kValleyWall = 4;

// Lag d is the lowest within the wall's reach and the walls stand well above it.
bool isValley(const LagProfile& p, uint64_t d, uint64_t reach)
{
    const uint64_t last = p.difference.size() - 1;
    if (d <= reach + 1 || d + reach > last)
        return false;
    for (uint64_t e = d - reach; e <= d + reach; ++e) {
        if (p.difference[e] < p.difference[d])
            return false;
    }
    return std::min(p.difference[d - reach], p.difference[d + reach]) >= 1.3 * p.difference[d];
}

}  // namespace

RowPeriod findRowValley(const LagProfile& p)
{
    RowPeriod none;
    if (p.difference.size() < 4 * kValleyWall || p.baseline <= 0)
        return none;
    const uint64_t last = p.difference.size() - 1;
    // A valley counts when its bottom is far below unrelated bytes and about
    // as alike as neighbouring bytes: the next row, a little sheared.
    const auto counts = [&](uint64_t d) {
        return isValley(p, d, kValleyWall) && strengthAt(p, d) >= 0.5 && p.difference[d] <= 1.5 * p.difference[1];
    };
    double deepest = 0;
    for (uint64_t d = 2; d < last; ++d) {
        if (counts(d))
            deepest = std::max(deepest, strengthAt(p, d));
    }
    if (deepest <= 0)
        return none;
    for (uint64_t d = 2; d < last; ++d) {
        if (!counts(d) || strengthAt(p, d) < deepest - 0.05)
            continue;
        // Two and three rows down the shear doubles and triples: the
        // multiple's valley is as wide again, its bottom within that reach.
        bool agree = true;
        for (uint64_t k = 2; k <= 3 && agree && k * (d + kValleyWall + 1) < last; ++k) {
            uint64_t bottom = k * d;
            for (uint64_t e = k * d - k; e <= k * d + k; ++e) {
                if (p.difference[e] < p.difference[bottom])
                    bottom = e;
            }
            agree = isValley(p, bottom, k * kValleyWall);
        }
        if (agree)
            return RowPeriod{d, strengthAt(p, d), dipSharpness(p, d), dipAgainstNeighbours(p, d), true};
    }
    return none;
}

}  // namespace varnock::capture::detect
