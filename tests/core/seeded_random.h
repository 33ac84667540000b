#pragma once
// A seeded generator for the randomised comparisons: the same cases each run.
#include <cstdint>
#include <random>

namespace varnock::core::test {

class Random {
public:
    explicit Random(unsigned seed) : m_engine(seed) {}
    int64_t in(int64_t lo, int64_t hi)
    {
        return std::uniform_int_distribution<int64_t>(lo, hi)(m_engine);
    }
    bool oneIn(int n) { return in(1, n) == 1; }

private:
    std::mt19937_64 m_engine;
};

}  // namespace varnock::core::test
