#include "tools/capture/detect/line_flag.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace varnock::capture::detect {
namespace {

constexpr int kFirstGaps = 64;   // gaps that name a value's period
constexpr uint64_t kMinCount = 8;
// The longest row looked for, and its flag.
constexpr uint64_t kMaxPeriod = 4097;

}  // namespace

FlagScan scanForLineFlag(const std::vector<uint8_t>& bytes)
{
    struct Seen {
        uint64_t count = 0;
        uint64_t first = 0;
        uint64_t last = 0;
        std::map<uint64_t, int> firstGaps;
        uint64_t period = 0;
        uint64_t onBeat = 0;
    };
    std::array<Seen, 256> seen{};
    // First pass: how often each value comes, and its most common early gap.
    for (uint64_t i = 0; i < bytes.size(); ++i) {
        Seen& s = seen[bytes[i]];
        if (s.count == 0)
            s.first = i;
        else if (s.count <= kFirstGaps)
            ++s.firstGaps[i - s.last];
        s.last = i;
        ++s.count;
    }
    for (Seen& s : seen) {
        if (s.count < kMinCount)
            continue;
        const auto best = std::max_element(s.firstGaps.begin(), s.firstGaps.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        if (best != s.firstGaps.end() && best->first >= 2)
            s.period = best->first;
    }
    // Second pass: the gaps on that beat, for the values that have one.
    std::array<uint64_t, 256> last{};
    std::array<bool, 256> started{};
    for (uint64_t i = 0; i < bytes.size(); ++i) {
        const uint8_t v = bytes[i];
        if (seen[v].period == 0)
            continue;
        if (started[v] && i - last[v] == seen[v].period)
            ++seen[v].onBeat;
        started[v] = true;
        last[v] = i;
    }

    FlagScan scan;
    // A value that leads every row; values unique to a frame of a still
    // picture come at a multiple of that period and do not count.
    struct Regular {
        int value;
        const Seen* seen;
    };
    std::vector<Regular> regular;
    for (int v = 0; v < 256; ++v) {
        const Seen& s = seen[static_cast<std::size_t>(v)];
        if (s.period == 0 || s.period > kMaxPeriod || s.count < kMinCount)
            continue;
        const uint64_t gaps = s.count - 1;
        const uint64_t offBeat = gaps - s.onBeat;
        // As many as the rows: each row has it, and (nearly) no pixel does.
        const uint64_t rowsHeld = bytes.size() / s.period;
        if (offBeat > std::max<uint64_t>(3, gaps / 200) || s.count + 2 < rowsHeld || s.count > rowsHeld + 2)
            continue;
        regular.push_back({v, &s});
    }
    if (regular.empty())
        return scan;
    uint64_t shortest = UINT64_MAX;
    for (const Regular& r : regular)
        shortest = std::min(shortest, r.seen->period);
    const Regular* only = nullptr;
    for (const Regular& r : regular) {
        if (r.seen->period == shortest) {
            ++scan.regularValues;
            only = &r;
        }
    }
    if (scan.regularValues == 1) {
        const Seen& s = *only->seen;
        scan.flag = LineFlag{static_cast<uint8_t>(only->value), s.period, s.first, s.count, s.count - 1 - s.onBeat};
    }
    return scan;
}

std::optional<LineFlag> findFlagColumn(const std::vector<uint8_t>& bytes, uint64_t period)
{
    const uint64_t rows = std::min<uint64_t>(bytes.size() / std::max<uint64_t>(period, 1), 4096);
    if (period < 2 || rows < kMinCount)
        return std::nullopt;
    std::optional<LineFlag> found;
    for (uint64_t phase = 0; phase < period; ++phase) {
        const uint8_t value = bytes[phase];
        // A place that changes more than once in a hundred rows is left at once.
        uint64_t changed = 0;
        for (uint64_t r = 0; r < rows && changed * 100 <= rows; ++r)
            changed += bytes[phase + r * period] != value ? 1 : 0;
        if (changed * 100 > rows)
            continue;
        const uint64_t same = rows - changed;
        if (found)
            return std::nullopt;
        found = LineFlag{value, period, phase, rows, rows - same};
    }
    return found;
}

std::optional<LineFlag> findSteadyColumn(const std::vector<uint8_t>& bytes, uint64_t start, uint64_t period)
{
    if (period < 2)
        return std::nullopt;
    // Enough rows for a few frames, few enough to stay cheap on long rows.
    const uint64_t rows = std::min<uint64_t>((bytes.size() - std::min<uint64_t>(start, bytes.size())) / period,
                                             std::max<uint64_t>(16, (4u << 20) / period));
    std::vector<bool> changed(period, false);
    uint64_t changes = 0;
    for (uint64_t r = 0; r + 1 < rows; ++r) {
        const uint8_t* row = bytes.data() + start + r * period;
        if (std::equal(row, row + period, row + period))
            continue;
        ++changes;
        for (uint64_t i = 0; i < period; ++i)
            changed[i] = changed[i] || row[i] != row[i + period];
    }
    if (changes < 2 || std::count(changed.begin(), changed.end(), false) != 1)
        return std::nullopt;
    const auto phase = static_cast<uint64_t>(std::find(changed.begin(), changed.end(), false) - changed.begin());
    return LineFlag{bytes[start + phase], period, start + phase, rows, 0};
}

}  // namespace varnock::capture::detect
