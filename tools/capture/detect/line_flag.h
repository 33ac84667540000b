#pragma once
// The custom protocol's mark: one byte value that leads every row at a fixed
// period and appears nowhere else. Standard library only.
#include <cstdint>
#include <optional>
#include <vector>

namespace varnock::capture::detect {

struct LineFlag {
    uint8_t value = 0;
    uint64_t period = 0;     // bytes from one flag to the next: M + 1
    uint64_t firstAt = 0;    // offset of the first flag
    uint64_t rows = 0;       // flags seen
    uint64_t offBeat = 0;    // flags not one period after the one before (lost bytes)
};

struct FlagScan {
    // The one value that leads the rows; none when no value or several do
    // (rows all alike, as in a ramp, give every value that property).
    std::optional<LineFlag> flag;
    int regularValues = 0;   // values that each come once a period, at one place in it
};

// A value counts when it comes at least 4 times, at one period of 2 bytes or
// more, with at most one occurrence in 200 off that beat, and as often as the
// rows the bytes hold.
FlagScan scanForLineFlag(const std::vector<uint8_t>& bytes);

// Two-byte pixels may hold the flag's value anywhere: then the flag is the
// one place in a row of period bytes that holds the same value in (nearly)
// every row. None when no place or several do.
std::optional<LineFlag> findFlagColumn(const std::vector<uint8_t>& bytes, uint64_t period);

// Rows alike within a frame, and frames that change: the one place in a row
// of period bytes (rows from start) that keeps its value through every
// change while the rest of the row changes, as a flag does. None when the
// rows never change, or no place or several keep their value.
std::optional<LineFlag> findSteadyColumn(const std::vector<uint8_t>& bytes, uint64_t start, uint64_t period);

}  // namespace varnock::capture::detect
