#pragma once
// How alike the stream is to itself shifted by each lag: neighbouring rows of
// a picture are alike, so the row length shows as a sharp dip. Standard
// library only.
#include <cstdint>
#include <vector>

namespace varnock::capture::detect {

// The longest row (on the wire) looked for, in bytes.
constexpr uint64_t kMaxRowBytes = 4096;

struct LagProfile {
    // difference[d]: mean absolute difference of bytes d apart (index 0 unused).
    std::vector<double> difference;
    double baseline = 0;  // the median over all lags: bytes that are not alike
    uint64_t sampled = 0; // byte pairs per lag
};

// Measures lags 1..maxLag over a window of the bytes from offset start
// (maxLag shrinks so that at least twice its length is compared).
LagProfile lagProfile(const std::vector<uint8_t>& bytes, uint64_t start, uint64_t maxLag);

struct RowPeriod {
    uint64_t period = 0;   // 0: none found
    double strength = 0;   // 1 - difference / baseline, at the period
    double sharpness = 0;  // how far below its neighbouring lags, as a share of them
    double againstNeighbours = 0;  // how far below them, against the change from one byte to the next
    bool multiplesAgree = false;  // 2 and 3 periods (where measured) dip as well
};

// The row length: the smallest lag that dips sharply, about as deep as the
// deepest dip, whose multiples dip too. A lag that repeats a texture within
// a row (a checker's squares) loses to the row's own, which is deeper.
RowPeriod findRowPeriod(const LagProfile& profile);

// The row length where no lag dips sharply: slanting lines turn the row's dip
// into a valley a few lags wide, whose bottom is as alike as neighbouring
// bytes are and whose multiples are valleys too. period 0: none.
RowPeriod findRowValley(const LagProfile& profile);

// Sharpness of the dip at lag d, 0 when it is no dip.
double dipSharpness(const LagProfile& profile, uint64_t d);
// The dip's depth against the difference of neighbouring bytes: in a smooth
// picture the lags beside the row differ from it by about that much.
double dipAgainstNeighbours(const LagProfile& profile, uint64_t d);
// A dip that counts: sharp, or deep for how smooth the picture is.
bool isDip(const LagProfile& profile, uint64_t d);

}  // namespace varnock::capture::detect
