#include "tools/capture/detect/shape.h"

#include "tools/capture/detect/frame_length.h"
#include "tools/capture/detect/line_flag.h"
#include "tools/capture/detect/resemblance.h"
#include "core/pixel_formats.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace varnock::capture::detect {
namespace {

// Bytes the pixel statistics look at.
constexpr uint64_t kPixelBytes = 1u << 20;
// Rows the frame length is looked for in: frames of up to 8192 rows twice.
constexpr uint64_t kMaxRows = 2 * 8192 + 2;

std::string figure(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

int distinctValues(const std::vector<uint8_t>& bytes)
{
    std::array<bool, 256> seen{};
    int count = 0;
    for (std::size_t i = 0; i < bytes.size() && i < kPixelBytes; ++i) {
        if (!seen[bytes[i]]) {
            seen[bytes[i]] = true;
            ++count;
        }
    }
    return count;
}

// The row's pixel bytes, without the flags, from the first flag on.
std::vector<uint8_t> payload(const std::vector<uint8_t>& bytes, uint64_t start, uint64_t period)
{
    std::vector<uint8_t> out;
    for (uint64_t row = start; row + period <= bytes.size() && out.size() < kPixelBytes; row += period)
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(row + 1),
                   bytes.begin() + static_cast<std::ptrdiff_t>(row + period));
    return out;
}

// Share of rows byte for byte the same as the row before. Only whole rows
// tell a picture of alike rows from a pattern that drifts a byte a frame
// (sampled bytes can miss the one that differs).
double exactlyAlikeRows(const std::vector<uint8_t>& bytes, uint64_t start, uint64_t period)
{
    uint64_t alike = 0, pairs = 0;
    for (uint64_t row = start; row + 2 * period <= bytes.size() && pairs < 16384; row += period, ++pairs)
        alike += std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(row),
                            bytes.begin() + static_cast<std::ptrdiff_t>(row + period),
                            bytes.begin() + static_cast<std::ptrdiff_t>(row + period))
            ? 1
            : 0;
    return pairs ? static_cast<double>(alike) / static_cast<double>(pairs) : 0.0;
}

struct Rows {
    uint64_t rowBytes = 0;  // on the wire
    uint64_t start = 0;     // a row starts here
    bool startKnown = false;
    int cols = 0;
    bool sure = false;
    std::string evidence;
};

}  // namespace

Verdict detectShape(const Stream& stream)
{
    Verdict verdict;
    const auto& bytes = stream.bytes;
    if (bytes.size() < 16) {
        verdict.doubts.push_back("only " + std::to_string(bytes.size()) + " bytes came");
        return verdict;
    }

    Shape shape;
    Rows rows;
    bool dipClear = true;  // the row period's dip alone is clear (or flags give the rows)
    bool rowsNeedFrames = false;
    bool rowMoved = false;
    std::optional<LineFlag> steadyFlag;  // a place that outlasts every change of a picture of alike rows
    PixelLayout layout;
    FlagScan flags = scanForLineFlag(bytes);
    std::optional<LagProfile> rawProfile;  // the bytes' own, once measured
    std::optional<PixelLayout> flagInPixels;  // the flag's value among pixel bytes: their layout
    if (!flags.flag && flags.regularValues == 0) {
        // Two-byte pixels may hold the flag's value: a row of an odd number
        // of bytes (the flag and whole pixels) with one place that never
        // changes, among rows that do, is taken when its pixels are two bytes.
        rawProfile = lagProfile(bytes, 0, kMaxRowBytes);
        const LagProfile& raw = *rawProfile;
        for (uint64_t d = 3; d + 1 < raw.difference.size() && !flags.flag; d += 2) {
            if (!isDip(raw, d))
                continue;
            const std::optional<LineFlag> column = findFlagColumn(bytes, d);
            if (!column || exactlyAlikeRows(bytes, column->firstAt, d) >= 0.5)
                continue;
            const std::vector<uint8_t> behind = payload(bytes, column->firstAt, d);
            const PixelLayout inside = pixelLayout(behind);
            if (inside.format != core::PixelFormat::Grey8 && inside.sure) {
                flags.flag = column;
            } else if (std::count(behind.begin(), behind.end(), column->value) >= 4) {
                // One-byte pixels of the custom protocol never carry the
                // flag's value: pixels that do are two bytes.
                const PixelLayout paired = twoBytePixels(behind);
                if (paired.format != core::PixelFormat::Grey8) {
                    flags.flag = column;
                    flagInPixels = paired;
                }
            }
        }
    }
    bool flagDoubted = false;
    if (flags.flag && flags.flag->offBeat > 0) {
        // Rows all alike with a value that now and then moves: a picture
        // column that scrolls as likely as a flag after lost bytes.
        const RowSamples sampled = sampleRows(bytes, flags.flag->firstAt, flags.flag->period, 4096);
        uint64_t alike = 0;
        for (uint64_t r = 0; r + 1 < sampled.rows(); ++r)
            alike += sampled.difference(r, r + 1) == 0 ? 1 : 0;
        if (sampled.rows() > 1 && alike * 2 >= sampled.rows() - 1) {
            flags.flag.reset();
            flagDoubted = true;
        }
    }
    bool flagLikeColumn = false;
    if (flags.flag) {
        // Rows all alike from first to last: the flag is a column like the
        // others, and a flag cannot be told from a picture's own column.
        const RowSamples sampled = sampleRows(bytes, flags.flag->firstAt, flags.flag->period, 4096);
        flagLikeColumn = sampled.rows() > 1;
        for (uint64_t r = 0; r + 1 < sampled.rows() && flagLikeColumn; ++r)
            flagLikeColumn = sampled.difference(r, r + 1) == 0;
        if (flagLikeColumn)
            verdict.doubts.push_back("every row alike: the flag could be a column of the picture");
    }
    if (flags.flag) {
        const LineFlag& f = *flags.flag;
        shape.protocol = Protocol::Custom;
        shape.flag = f.value;
        rows.rowBytes = f.period;
        rows.start = f.firstAt;
        rows.startKnown = true;
        layout = flagInPixels ? *flagInPixels : pixelLayout(payload(bytes, f.firstAt, f.period));
        const uint64_t width = layout.format == core::PixelFormat::Grey8 || (f.period - 1) % 2 != 0 ? 1 : 2;
        if (width == 1 && layout.format != core::PixelFormat::Grey8) {
            layout = PixelLayout{};
            layout.why = "rows of an odd number of bytes: one byte a pixel";
        }
        rows.cols = static_cast<int>((f.period - 1) / width);
        rows.sure = f.rows >= 4;
        rows.evidence = "flag " + std::to_string(f.value) + " leads every row, every " + std::to_string(f.period)
            + " bytes (" + std::to_string(f.rows - f.offBeat) + " of " + std::to_string(f.rows) + " rows on the beat)";
        if (f.offBeat > 0)
            rows.evidence += ", " + std::to_string(f.offBeat) + " after lost bytes";
    } else {
        layout = pixelLayout(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(
                                                                                std::min<uint64_t>(bytes.size(), kPixelBytes))));
        bool twoBytes = layout.format != core::PixelFormat::Grey8;
        // Two-byte pixels: the rows are looked for in the high bytes alone.
        std::vector<uint8_t> high;
        const auto takeHighBytes = [&](bool low) {
            high.clear();
            for (uint64_t i = highByteFirst(layout.format) != low ? 0 : 1; i < bytes.size(); i += 2)
                high.push_back(bytes[i]);
        };
        if (twoBytes)
            takeHighBytes(false);
        LagProfile profile = !twoBytes && rawProfile ? *rawProfile
                                                     : lagProfile(twoBytes ? high : bytes, 0,
                                                                  twoBytes ? kMaxRowBytes / 2 : kMaxRowBytes);
        RowPeriod period = findRowPeriod(profile);
        if (!twoBytes && period.period == 2 && !layout.sure && !layout.doubled) {
            // Flat stretches of two-byte pixels (colour bars) repeat every
            // two bytes, and that lag would win as the row: the rows are
            // looked for in every second byte, the layout staying a guess.
            twoBytes = true;
            layout.format = core::PixelFormat::Grey16Le;
            layout.why += "; the bytes repeat every 2: two-byte pixels taken";
            takeHighBytes(false);
            profile = lagProfile(high, 0, kMaxRowBytes / 2);
            period = findRowPeriod(profile);
            // Which byte is high is not known, and one byte may repeat
            // within the row (bars whose colours share it): the row is a
            // period of both bytes.
            takeHighBytes(true);
            LagProfile other = lagProfile(high, 0, kMaxRowBytes / 2);
            const RowPeriod otherPeriod = findRowPeriod(other);
            if (period.period > 0 && otherPeriod.period > period.period && otherPeriod.period % period.period == 0) {
                profile = std::move(other);
                period = otherPeriod;
            }
        }
        bool valley = false;
        if (period.period == 0) {
            period = findRowValley(profile);
            valley = period.period > 0;
        }
        if (period.period == 0) {
            verdict.doubts.push_back(bytes.size() < 3 * 16 ? "too few bytes to compare"
                                                           : "no lag at which the bytes resemble each other");
            verdict.evidence = "no row period: bytes at every lag up to " + std::to_string(profile.difference.size() - 1)
                + " are as unlike as any";
            return verdict;
        }
        rows.cols = static_cast<int>(period.period);
        rows.rowBytes = period.period * (twoBytes ? 2 : 1);
        rows.evidence = "row period " + std::to_string(rows.rowBytes) + " bytes, strength " + figure(period.strength)
            + ", dip " + figure(period.sharpness) + " below its neighbours (" + figure(period.againstNeighbours)
            + " of a neighbouring byte's change)"
            + (period.multiplesAgree ? ", 2 and 3 rows dip too" : ", its multiples do not all dip");
        dipClear = period.strength >= 0.5 && (period.sharpness >= 0.2 || period.againstNeighbours >= 0.5)
            && period.multiplesAgree;
        rows.sure = true;
        // A shallower dip counts once whole frames of such rows repeat or
        // pause (below): a wrong row length makes no whole frames.
        rowsNeedFrames = !dipClear && period.strength >= 0.5 && period.multiplesAgree
            && (valley || period.sharpness >= 0.1 || period.againstNeighbours >= 0.15);
        if (valley)
            rows.evidence += ", no sharp dip but a valley whose bottom is as alike as neighbouring bytes";
        if (flagDoubted)
            verdict.doubts.push_back("every row alike, and a value once a row moves now and then: "
                                     "a flag after lost bytes or a picture that scrolls");
        if (flags.regularValues > 1) {
            rows.sure = false;
            verdict.doubts.push_back("several values each come once a row, at one place in it: a flag cannot be ruled out");
        }
        if (distinctValues(bytes) <= 3) {
            rows.sure = false;
            verdict.doubts.push_back("a picture of two levels: a pattern inside a row looks like a row");
        }
    }
    verdict.structure = true;
    shape.cols = rows.cols;
    shape.pixels = layout.format;
    if (!layout.sure && !layout.doubled)
        verdict.doubts.push_back("pixel layout unclear: " + layout.why);

    // The frame length.
    bool rowsSure = false;
    std::string frameEvidence;
    const PauseEvidence pauses = findPauses(stream);
    // A picture with slanting lines resembles itself best a byte or two off
    // the row: near the dip, the row length that makes whole frames wins.
    const auto pixelBytes = static_cast<uint64_t>(core::pixelFormatInfo(layout.format).bytesPerPixel);
    const auto moveRow = [&](uint64_t rowBytes) {
        rows.rowBytes = rowBytes;
        rows.cols = static_cast<int>(rowBytes / pixelBytes);
        shape.cols = rows.cols;
        rows.evidence += "; moved to " + std::to_string(rowBytes) + " bytes, which makes whole frames";
        rowMoved = true;
    };
    // Pauses count when most spans between them agree: a loaded machine
    // that reads late now and then makes silences at random places.
    const bool pausesAgree = pauses.length > 0 && pauses.agreeing >= 2
        && pauses.agreeing * 2 > static_cast<int>(pauses.at.size() - 1);
    if (pausesAgree && pauses.length % rows.rowBytes != 0 && shape.protocol == Protocol::Default) {
        std::vector<uint64_t> fits;
        for (uint64_t delta = 1; delta <= 3; ++delta) {
            for (const uint64_t near : {rows.rowBytes - delta * pixelBytes, rows.rowBytes + delta * pixelBytes}) {
                if (near >= 2 && pauses.length % near == 0)
                    fits.push_back(near);
            }
        }
        if (fits.size() == 1)
            moveRow(fits.front());
    }
    if (pausesAgree) {
        if (pauses.length % rows.rowBytes == 0) {
            shape.rows = static_cast<int>(pauses.length / rows.rowBytes);
            rowsSure = pauses.agreeing >= 2 && pauses.onBeat * 4 >= static_cast<int>(pauses.at.size()) * 3;
            frameEvidence = "frame length " + std::to_string(pauses.length) + " bytes from the pauses between frames ("
                + std::to_string(pauses.onBeat) + " of " + std::to_string(pauses.at.size())
                + " pauses on that beat)";
            if (!rowsSure)
                verdict.doubts.push_back("many pauses fall inside frames");
            if (!rows.startKnown) {
                rows.start = pauses.at.front() % rows.rowBytes;
                rows.startKnown = true;
            }
        } else {
            frameEvidence = "pauses every " + std::to_string(pauses.length) + " bytes, not a whole number of rows";
            verdict.doubts.push_back("the pauses do not fall between rows");
        }
    }
    if (shape.rows == 0) {
        RowSamples samples = sampleRows(bytes, rows.start, rows.rowBytes, kMaxRows);
        RowRepeat repeat = findRowRepeat(samples);
        if (repeat.rows == 0 && repeat.consecutiveAlike < 0.5 && shape.protocol == Protocol::Default) {
            for (uint64_t delta = 1; delta <= 3; ++delta) {
                for (const uint64_t near : {rows.rowBytes - delta * pixelBytes, rows.rowBytes + delta * pixelBytes}) {
                    if (near < 2 || repeat.rows > 0)
                        continue;
                    RowSamples nearSamples = sampleRows(bytes, rows.start, near, kMaxRows);
                    const RowRepeat nearRepeat = findRowRepeat(nearSamples);
                    if (nearRepeat.rows > 0 && nearRepeat.closeness >= 0.95) {
                        samples = std::move(nearSamples);
                        repeat = nearRepeat;
                        moveRow(near);
                    }
                }
            }
        }
        if (exactlyAlikeRows(bytes, rows.start, rows.rowBytes) >= 0.5) {
            const ChangeRows change = findChangeRows(samples);
            if (change.regular && !change.alternating) {
                // Two or three alike rows a frame are as likely a row's own
                // pattern drifting as frames: sure from 4 rows and 4 changes.
                shape.rows = static_cast<int>(change.rows);
                rowsSure = change.changes >= 4 && change.rows >= 4;
                frameEvidence = "rows alike within a frame, the picture changes every " + std::to_string(change.rows)
                    + " rows (" + std::to_string(change.changes) + " changes)";
                // Two-byte pixels keep their flag-valued bytes, so the flag
                // scan misses it: the one place that outlasts every change.
                if (shape.protocol == Protocol::Default) {
                    if (const auto steady = findSteadyColumn(bytes, rows.start, rows.rowBytes)) {
                        steadyFlag = steady;
                        verdict.doubts.push_back("one place in every row keeps the value " + std::to_string(steady->value)
                                                 + " while the picture changes: it may be the custom protocol's flag");
                    }
                }
            } else {
                frameEvidence = std::string("rows alike") + (change.alternating ? " in bands" : "")
                    + ", no frame length in the bytes";
                verdict.doubts.push_back(change.alternating
                                             ? "the picture repeats in bands: the frame length is not in the bytes"
                                             : "every row alike: the frame length is not in the bytes (a device that "
                                               "pauses between frames shows it)");
            }
        } else if (const FrameEdges edges = repeat.rows > 0 ? FrameEdges{} : findFrameEdges(samples); edges.rows > 0) {
            shape.rows = static_cast<int>(edges.rows);
            rowsSure = edges.edges >= 3;
            frameEvidence = "the picture jumps every " + std::to_string(edges.rows) + " rows (" + std::to_string(edges.edges)
                + " frame starts, " + figure(edges.margin) + " times any other change between rows)";
        } else if (repeat.rows > 0) {
            shape.rows = static_cast<int>(repeat.rows);
            rowsSure = repeat.closeness >= 0.95 && repeat.consecutiveAlike < 0.2 && repeat.framesCompared >= 1
                && repeat.runnerUp < repeat.closeness - 0.2;
            frameEvidence = "frames of " + std::to_string(repeat.rows) + " rows resemble each other, closeness "
                + figure(repeat.closeness) + " (next best " + figure(repeat.runnerUp) + ")";
        } else {
            frameEvidence = "no whole frames that resemble each other";
            verdict.doubts.push_back("no frame length: neither pauses nor frames that repeat");
        }
        if (!rowsSure && shape.rows > 0)
            verdict.doubts.push_back("the frame length stands out only weakly");
    }
    if (shape.rows > 0 && shape.rows > 65535)
        shape.rows = 0;
    if (rowsNeedFrames && rowsSure && !rowMoved)
        dipClear = true;
    if (rowMoved) {
        rows.sure = false;
        verdict.doubts.push_back("the rows that make whole frames are not where the bytes resemble most");
    }
    if (!dipClear) {
        rows.sure = false;
        verdict.doubts.insert(verdict.doubts.begin(), "the row period stands out only weakly");
    }

    // Two-byte pixels need to know where a pixel starts for their byte order.
    if (layout.format != core::PixelFormat::Grey8) {
        // In the custom protocol the payload starts on a pixel; otherwise
        // the row start found (or the stream's first byte) does.
        const bool startsOdd = shape.protocol == Protocol::Default && rows.startKnown && rows.start % 2 == 1;
        if (startsOdd)
            shape.pixels = otherByteOrder(layout.format);
        if (shape.protocol == Protocol::Default && !rows.startKnown && layout.why.find("equal") == std::string::npos)
            verdict.doubts.push_back("byte order: where a frame starts is not known (no pauses)");
    }

    verdict.framesWhole = shape.rows > 0 && bytes.size() >= static_cast<uint64_t>(shape.rows) * rows.rowBytes;
    verdict.evidence = rows.evidence + "; " + frameEvidence + "; pixels: " + layout.why;
    verdict.guesses.push_back(shape);
    // The readings the same bytes also allow, for an answer that is not sure.
    if (shape.rows > 0) {
        Shape twice = shape;
        twice.rows = shape.rows * 2;
        if (twice.rows <= 65535)
            verdict.guesses.push_back(twice);
    }
    if (shape.protocol == Protocol::Default && shape.rows == 1) {
        Shape column = shape;
        column.cols = 1;
        column.rows = shape.cols;
        verdict.guesses.push_back(column);
        verdict.doubts.push_back("frames of one row: a frame of one column reads the same");
    }
    if (flagLikeColumn) {
        Shape column = shape;
        column.protocol = Protocol::Default;
        column.cols = static_cast<int>(rows.rowBytes);
        verdict.guesses.push_back(column);
    }
    if (steadyFlag) {
        Shape flagged = shape;
        flagged.protocol = Protocol::Custom;
        flagged.flag = steadyFlag->value;
        flagged.pixels = core::PixelFormat::Grey8;
        flagged.cols = static_cast<int>(rows.rowBytes - 1);
        // Behind the steady place, an even number of bytes that look like
        // two-byte pixels: the flag and its pixels explain the rows better
        // than one-byte pixels with a column that never changes.
        const std::vector<uint8_t> behind = payload(bytes, steadyFlag->firstAt, rows.rowBytes);
        PixelLayout inside = pixelLayout(behind);
        if (inside.format == core::PixelFormat::Grey8)
            inside = pairedBytes(behind);
        if (inside.format != core::PixelFormat::Grey8 && (rows.rowBytes - 1) % 2 == 0) {
            Shape wide = flagged;
            wide.pixels = inside.format;
            wide.cols = static_cast<int>((rows.rowBytes - 1) / 2);
            verdict.guesses.insert(verdict.guesses.begin(), wide);
            verdict.evidence += "; behind the steady place " + inside.why;
        }
        verdict.guesses.push_back(flagged);
    }
    if (layout.doubled) {
        Shape wide = shape;
        wide.pixels = core::PixelFormat::Grey16Le;
        wide.cols = shape.cols / 2;
        if (rows.rowBytes % 2 == (shape.protocol == Protocol::Custom ? 1u : 0u))
            verdict.guesses.push_back(wide);
        verdict.doubts.push_back("each pixel's two bytes equal: one byte a pixel doubled, or 16-bit grey");
    }
    if (layout.format != core::PixelFormat::Grey8 && !layout.sure) {
        Shape one = shape;
        one.pixels = core::PixelFormat::Grey8;
        one.cols = static_cast<int>(rows.rowBytes - (shape.protocol == Protocol::Custom ? 1 : 0));
        verdict.guesses.push_back(one);
    }
    verdict.sure = verdict.doubts.empty() && rows.sure && rowsSure && layout.sure && shape.rows > 0
        && verdict.framesWhole;
    return verdict;
}

}  // namespace varnock::capture::detect
