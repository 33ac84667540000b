/*
 * Estimates a frame's length from captured bytes by independent kinds of evidence, each with its
 * own finder and result struct. The pause finder works on read times and byte offsets and answers
 * in bytes. The other three work on rows that sampleRows has thinned to a few bytes each, so they
 * need a row length first, and they answer in rows. No state is kept between calls, and a length
 * left at 0 means that the evidence did not settle one.
 */
#include "tools/capture/detect/frame_length.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace varnock::capture::detect {
namespace {

constexpr double kMinPause = 0.020;   // seconds
constexpr uint64_t kMaxFrameRows = 8192;
constexpr uint64_t kPairsPerLag = 256;
constexpr int kSamplesPerRow = 32;

// Takes a copy because nth_element reorders it. With an even count the upper middle is returned,
// so 1, 2, 3, 4 gives 3.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace

PauseEvidence findPauses(const Stream& stream)
{
    PauseEvidence evidence;
    const auto& a = stream.arrivals;
    if (a.size() < 3)
        return evidence;
    // Ten bits a byte on the line: start, eight data, stop. At 115200 baud that is about 87
    // microseconds. With no baud rate the whole gap between reads counts as silence.
    const double byteTime = stream.baud > 0 ? 10.0 / stream.baud : 0.0;
    std::vector<double> silence(a.size(), 0.0);
    for (std::size_t i = 1; i < a.size(); ++i) {
        const double onLine = static_cast<double>(a[i].end - a[i - 1].end) * byteTime;
        silence[i] = std::max(0.0, a[i].seconds - a[i - 1].seconds - onLine);
    }
    // The silences fall in two groups, the line's own and the pauses: the
    // pauses start above the widest step (four times or more) between
    // silences sorted; with no such step, every silence of 20 ms or more is
    // one (frames short enough to come in one read each).
    std::vector<double> sorted(silence.begin() + 1, silence.end());
    std::sort(sorted.begin(), sorted.end());
    double threshold = std::max(kMinPause, sorted.front());
    double widest = 4.0;
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
        // The 1 ms floor avoids dividing by zero and keeps tiny jitter from looking like a wide
        // step. Silences of 0, 2 and 50 ms give a step of 25 at the last, so the threshold becomes
        // 50 ms.
        const double step = sorted[i + 1] / std::max(sorted[i], 0.001);
        if (sorted[i + 1] >= kMinPause && step >= widest) {
            widest = step;
            threshold = sorted[i + 1];
        }
    }
    for (std::size_t i = 1; i < a.size(); ++i) {
        // A pause before the first byte or after the last bounds no frame, so it is left out.
        if (silence[i] >= threshold && a[i - 1].end > 0 && a[i - 1].end < stream.bytes.size())
            evidence.at.push_back(a[i - 1].end);
    }
    std::map<uint64_t, int> spans;
    for (std::size_t i = 1; i < evidence.at.size(); ++i)
        ++spans[evidence.at[i] - evidence.at[i - 1]];
    if (spans.empty())
        return evidence;
    // The most common span; of two as common, the shorter (a pause missed doubles one).
    const auto best = std::max_element(spans.begin(), spans.end(),
                                       [](const auto& x, const auto& y) { return x.second < y.second; });
    evidence.length = best->first;
    evidence.agreeing = best->second;
    for (const auto& [span, count] : spans) {
        if (span % evidence.length != 0)
            evidence.others += count;
    }
    // A late read on a busy machine adds a pause inside a frame and breaks
    // two spans; the pauses between frames still fall on one beat.
    std::map<uint64_t, int> places;
    // With pauses at 100, 200, 300, 350, 400 and 500 the length is 100, with 3 spans agreeing and
    // 2 others. Modulo 100, five pauses fall on place 0 and one on 50, so onBeat is 5.
    for (const uint64_t at : evidence.at)
        ++places[at % evidence.length];
    for (const auto& [place, count] : places)
        evidence.onBeat = std::max(evidence.onBeat, count);
    return evidence;
}

// Does no range check: both rows must be below rows(), which also rules out a width of 0.
double RowSamples::difference(uint64_t a, uint64_t b) const
{
    const uint8_t* x = samples.data() + a * static_cast<uint64_t>(width);
    const uint8_t* y = samples.data() + b * static_cast<uint64_t>(width);
    int sum = 0;
    for (int i = 0; i < width; ++i)
        sum += std::abs(static_cast<int>(x[i]) - static_cast<int>(y[i]));
    return static_cast<double>(sum) / width;
}

RowSamples sampleRows(const std::vector<uint8_t>& bytes, uint64_t start, uint64_t period, uint64_t maxRows)
{
    RowSamples rows;
    rows.period = period;
    rows.start = start;
    if (period == 0 || bytes.size() <= start)
        return rows;
    // Whole rows only; a partial row at the end is ignored.
    const uint64_t count = std::min(maxRows, (bytes.size() - start) / period);
    rows.width = static_cast<int>(std::min<uint64_t>(period, kSamplesPerRow));
    rows.samples.resize(count * static_cast<uint64_t>(rows.width));
    for (uint64_t r = 0; r < count; ++r) {
        for (int i = 0; i < rows.width; ++i) {
            // Spreads the samples evenly and stays inside the row: with a period of 100 and 32
            // samples, the offsets run 0, 3, 6 up to 96.
            const uint64_t at = start + r * period + static_cast<uint64_t>(i) * period / static_cast<uint64_t>(rows.width);
            rows.samples[r * static_cast<uint64_t>(rows.width) + static_cast<uint64_t>(i)] = bytes[at];
        }
    }
    return rows;
}

RowRepeat findRowRepeat(const RowSamples& rows)
{
    RowRepeat repeat;
    const uint64_t count = rows.rows();
    if (count < 4)
        return repeat;
    // At most half the rows, so that even the longest lag compares a full frame's worth of pairs.
    const uint64_t maxLag = std::min(kMaxFrameRows, count / 2);
    std::vector<double> e(maxLag + 2, 0.0);
    // Goes one lag past maxLag because the dip test below reads both neighbours of a lag.
    for (uint64_t k = 1; k <= maxLag + 1 && k < count; ++k) {
        const uint64_t span = count - k;
        const uint64_t pairs = std::min(kPairsPerLag, span);
        double sum = 0;
        for (uint64_t j = 0; j < pairs; ++j) {
            // Spreads the pairs over the whole capture instead of its beginning: with a span of
            // 1000 and 256 pairs, r runs 0, 3, 7 up to 996.
            const uint64_t r = j * span / pairs;
            sum += rows.difference(r, r + k);
        }
        e[k] = sum / static_cast<double>(pairs);
    }
    // The median stands for unrelated rows; the few lags that repeat hardly move it.
    const double baseline = median(std::vector<double>(e.begin() + 1, e.begin() + static_cast<std::ptrdiff_t>(maxLag + 1)));
    uint64_t alike = 0;
    const double alikeBelow = std::max(0.5, 0.02 * baseline);
    for (uint64_t r = 0; r + 1 < count; ++r)
        alike += rows.difference(r, r + 1) <= alikeBelow ? 1 : 0;
    repeat.consecutiveAlike = static_cast<double>(alike) / static_cast<double>(count - 1);
    // With no typical difference there is nothing to measure closeness against. The share of
    // neighbouring rows alike is already set for the caller.
    if (baseline <= 0)
        return repeat;
    const auto closeness = [&](uint64_t k) { return 1.0 - e[k] / baseline; };
    for (uint64_t k = 2; k <= maxLag; ++k) {
        const double side = std::min(e[k - 1], e[k + 1]);
        // A repeat is a narrow dip, unlike the gradual rise of difference with distance in a
        // smooth picture. With a baseline of 40, a lag at 3 between neighbours at 10 and 12
        // passes: 3 is at most 5, and closeness is 0.925.
        const bool sharp = e[k] <= 0.5 * side;
        if (sharp && closeness(k) >= 0.9) {
            repeat.rows = k;
            repeat.closeness = closeness(k);
            repeat.framesCompared = (count - k) / k;
            break;
        }
    }
    if (repeat.rows) {
        for (uint64_t k = 2; k <= maxLag; ++k) {
            // Multiples of the frame length repeat for the same reason, so they are no rival.
            if (k % repeat.rows != 0 && e[k] <= 0.5 * std::min(e[k - 1], e[k + 1]))
                repeat.runnerUp = std::max(repeat.runnerUp, closeness(k));
        }
    }
    return repeat;
}

ChangeRows findChangeRows(const RowSamples& rows)
{
    ChangeRows change;
    const uint64_t count = rows.rows();
    if (count < 3)
        return change;
    std::vector<double> d(count, 0.0);
    double largest = 0;
    for (uint64_t r = 1; r < count; ++r) {
        d[r] = rows.difference(r - 1, r);
        largest = std::max(largest, d[r]);
    }
    // Relative to the largest jump, so faint and strong pictures are treated alike; the floor of 1
    // ignores slight noise.
    const double threshold = std::max(1.0, 0.2 * largest);
    // A frame that starts inside a sampled row changes two rows running:
    // one change.
    std::vector<uint64_t> at;
    for (uint64_t r = 1; r < count; ++r) {
        if (d[r] > threshold && !(d[r - 1] > threshold && r >= 2))
            at.push_back(r);
    }
    change.changes = static_cast<int>(at.size());
    // Three changes give the two spans needed to compare spacings. With fewer, only the count is
    // reported.
    if (at.size() < 3)
        return change;
    std::map<uint64_t, int> spans;
    for (std::size_t i = 1; i < at.size(); ++i)
        ++spans[at[i] - at[i - 1]];
    const auto best = std::max_element(spans.begin(), spans.end(),
                                       [](const auto& x, const auto& y) { return x.second < y.second; });
    change.rows = best->first;
    change.firstAt = at.front();
    change.regular = best->second == static_cast<int>(at.size() - 1);
    int same = 0;
    for (std::size_t i = 2; i < at.size(); ++i)
        same += rows.difference(at[i], at[i - 2]) <= 0.5 ? 1 : 0;
    // Half of the comparisons must match: five changes give three comparisons, so two matches are
    // enough.
    change.alternating = at.size() >= 4 && same * 2 >= static_cast<int>(at.size() - 2);
    return change;
}

FrameEdges findFrameEdges(const RowSamples& rows)
{
    FrameEdges found;
    const uint64_t count = rows.rows();
    if (count < 8)
        return found;
    // Where a frame starts inside a sampled row (rows counted from an
    // unknown start) its jump is split over two changes: each change is
    // taken together with the next.
    std::vector<double> d(count, 0.0);
    for (uint64_t r = 1; r < count; ++r)
        d[r] = rows.difference(r - 1, r);
    for (uint64_t r = 1; r + 1 < count; ++r)
        d[r] += d[r + 1];
    d[count - 1] = 0;
    // A third of the rows at most, so each phase is seen at least twice and one chance jump cannot
    // pass as an edge.
    const uint64_t maxLag = std::min(kMaxFrameRows, (count - 1) / 3);
    std::vector<double> lowest, highest;
    // Starts at 4 because the edge and its two neighbours are set aside, and at least one phase
    // must remain to compare with.
    for (uint64_t k = 4; k <= maxLag; ++k) {
        lowest.assign(k, 1e300);
        highest.assign(k, 0.0);
        for (uint64_t r = 1; r + 1 < count; ++r) {
            const uint64_t phase = r % k;
            lowest[phase] = std::min(lowest[phase], d[r]);
            highest[phase] = std::max(highest[phase], d[r]);
        }
        // The edge is the phase whose weakest change is strongest, so it has to jump in every
        // frame. At twice the true length the other edge lands in another phase and spoils the
        // margin.
        const auto best = std::max_element(lowest.begin(), lowest.end()) - lowest.begin();
        double elsewhere = 0;
        const uint64_t at = static_cast<uint64_t>(best);
        for (uint64_t phase = 0; phase < k; ++phase) {
            // The pairs beside the edge hold part of it.
            if (phase != at && phase != (at + 1) % k && phase != (at + k - 1) % k)
                elsewhere = std::max(elsewhere, highest[phase]);
        }
        // The floor of 0.5 keeps a still picture from dividing by zero. A weakest edge of 30
        // against 12 elsewhere gives 2.5, which passes.
        const double margin = lowest[best] / std::max(elsewhere, 0.5);
        if (margin >= 1.5) {
            found.rows = k;
            found.margin = margin;
            found.edges = static_cast<int>((count - 1 - static_cast<uint64_t>(best) + k - 1) / k);
            return found;
        }
    }
    return found;
}

}  // namespace varnock::capture::detect
