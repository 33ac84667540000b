#pragma once
// What the shape of a frame is told from: the bytes as they came and when
// they came. Standard library only.
#include <cstdint>
#include <vector>

namespace varnock::capture::detect {

// One read of the line: the bytes up to end (an offset into the stream) were
// in hand at seconds since the first read.
struct Arrival {
    uint64_t end = 0;
    double seconds = 0;
};

struct Stream {
    std::vector<uint8_t> bytes;
    std::vector<Arrival> arrivals;  // empty: no timing (a recording from a file)
    uint32_t baud = 0;              // the line's rate; 0 when unknown
};

}  // namespace varnock::capture::detect
