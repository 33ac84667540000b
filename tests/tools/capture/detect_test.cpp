// The shape of a frame told from streams built here from the protocol's and
// the pixel formats' definitions: the edge cases of the stream (one row a
// frame, one pixel a row, a constant picture, a start inside a frame, lost
// bytes, less than a frame), the pixel layouts, and the printed answer.
#include "tools/capture/detect/frame_length.h"
#include "tools/capture/detect/line_flag.h"
#include "tools/capture/detect/pixels.h"
#include "tools/capture/detect/report.h"
#include "tools/capture/detect/shape.h"
#include "core/pixel_formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace varnock::capture::detect {
namespace {

using Bytes = std::vector<uint8_t>;
using core::PixelFormat;

// A smooth picture with some detail, different in every row: what a camera
// sees, without Qt. frame shifts it, for a scene that moves.
uint8_t scene(int x, int y, int frame = 0)
{
    const double v = 128 + 50 * std::sin((x + 3 * frame) / 9.0) * std::cos(y / 13.0) + 30 * std::sin((x + 2 * y) / 23.0)
        + 20 * std::cos(x * y / 700.0);
    return static_cast<uint8_t>(std::clamp(v, 0.0, 254.0));
}

struct Wire {
    int cols = 0;
    int rows = 0;
    Protocol protocol = Protocol::Default;
    uint8_t flag = 255;
    bool moving = false;  // the scene moves from frame to frame
    bool keepsFlagBytes = false;  // pixel bytes equal to the flag go as they are (two-byte pixels)
};

// One frame on the wire; pixel(x, y, frame) gives the bytes of one pixel.
Bytes frameBytes(const Wire& w, int frame, const std::function<Bytes(int, int, int)>& pixel)
{
    Bytes out;
    for (int y = 0; y < w.rows; ++y) {
        if (w.protocol == Protocol::Custom)
            out.push_back(w.flag);
        for (int x = 0; x < w.cols; ++x) {
            for (uint8_t b : pixel(x, y, w.moving ? frame : 0))
                out.push_back(w.protocol == Protocol::Custom && b == w.flag && !w.keepsFlagBytes
                                  ? static_cast<uint8_t>(w.flag - 1)
                                  : b);
        }
    }
    return out;
}

Bytes greyPixel(int x, int y, int frame)
{
    return {scene(x, y, frame)};
}

// A stream of whole frames from byte skip on, read 10 ms of a 921600-baud
// line at a time, a pause of pauseMs after each frame (none for 0).
Stream streamOf(const Wire& w, int frames, uint64_t skip, int pauseMs,
                const std::function<Bytes(int, int, int)>& pixel = greyPixel)
{
    Stream s;
    s.baud = 921600;
    const double bytesPerSecond = s.baud / 10.0;
    double now = 0;
    for (int f = 0; f < frames; ++f) {
        const Bytes frame = frameBytes(w, f, pixel);
        uint64_t at = f == 0 ? std::min<uint64_t>(skip, frame.size()) : 0;
        while (at < frame.size()) {
            const uint64_t take = std::min<uint64_t>(921, frame.size() - at);
            s.bytes.insert(s.bytes.end(), frame.begin() + static_cast<std::ptrdiff_t>(at),
                           frame.begin() + static_cast<std::ptrdiff_t>(at + take));
            at += take;
            now += static_cast<double>(take) / bytesPerSecond;
            s.arrivals.push_back({s.bytes.size(), now});
        }
        now += pauseMs / 1000.0;
    }
    return s;
}

Shape shapeOf(const Wire& w, PixelFormat pixels = PixelFormat::Grey8)
{
    Shape s;
    s.cols = w.cols;
    s.rows = w.rows;
    s.protocol = w.protocol;
    s.flag = w.flag;
    s.pixels = pixels;
    return s;
}

std::string described(const Verdict& v)
{
    std::string text = v.sure ? "sure: " : "not sure: ";
    for (const Shape& g : v.guesses)
        text += "[" + optionsLine(g) + "] ";
    text += v.evidence;
    for (const auto& d : v.doubts)
        text += " / " + d;
    return text;
}

bool among(const Verdict& v, const Shape& s)
{
    for (const Shape& g : v.guesses) {
        if (g == s)
            return true;
    }
    return false;
}

TEST(Detect, FindsTheShapeOfPicturesFromAnyStartWithAndWithoutPauses)
{
    const struct {
        Wire wire;
        int frames;
        uint64_t skip;  // bytes of the first frame missed: the reader came in the middle
        int pauseMs;
    } cases[] = {
        {{160, 120, Protocol::Default}, 3, 0, 0},
        {{160, 120, Protocol::Default}, 3, 19200 / 3 + 7, 0},
        {{160, 120, Protocol::Custom, 255}, 3, 5000, 0},
        {{97, 61, Protocol::Custom, 0}, 4, 33, 40},
        {{64, 200, Protocol::Default}, 4, 1001, 50},
        {{300, 20, Protocol::Default, 255, true}, 5, 777, 0},
        {{300, 20, Protocol::Custom, 9, true}, 5, 12, 0},
    };
    for (const auto& c : cases) {
        const Verdict v = detectShape(streamOf(c.wire, c.frames, c.skip, c.pauseMs));
        SCOPED_TRACE(std::to_string(c.wire.cols) + " x " + std::to_string(c.wire.rows) + ", skip "
                     + std::to_string(c.skip) + ", pause " + std::to_string(c.pauseMs) + ": " + described(v));
        EXPECT_TRUE(v.sure);
        ASSERT_FALSE(v.guesses.empty());
        EXPECT_EQ(v.guesses.front(), shapeOf(c.wire));
    }
}

TEST(Detect, AFrameOfOneRow)
{
    // With flags and pauses after every row the frame is one row (of a
    // scene that moves: in a still one, every value leads each row as the
    // flag does).
    const Wire custom{50, 1, Protocol::Custom, 255, true};
    Verdict v = detectShape(streamOf(custom, 40, 0, 30));
    EXPECT_TRUE(v.sure) << described(v);
    EXPECT_EQ(v.guesses.front(), shapeOf(custom)) << described(v);

    // Without flags a frame of one row of 50 reads as one column of 50 as
    // well: not sure, both offered.
    const Wire plain{50, 1, Protocol::Default, 255, true};
    v = detectShape(streamOf(plain, 40, 0, 30));
    EXPECT_FALSE(v.sure) << described(v);
    EXPECT_TRUE(among(v, shapeOf(plain))) << described(v);
    Shape column = shapeOf(plain);
    column.cols = 1;
    column.rows = 50;
    EXPECT_TRUE(among(v, column)) << described(v);
}

TEST(Detect, RowsOfOnePixel)
{
    // The custom protocol marks each one-pixel row: flag, pixel, flag, pixel.
    const Wire wire{1, 90, Protocol::Custom, 255};
    const Verdict v = detectShape(streamOf(wire, 6, 0, 40));
    EXPECT_TRUE(v.sure) << described(v);
    EXPECT_EQ(v.guesses.front(), shapeOf(wire)) << described(v);
}

TEST(Detect, AConstantPictureIsNeverASureAnswer)
{
    const auto flat = [](int, int, int) { return Bytes{77}; };
    // Nothing to compare: no structure.
    Verdict v = detectShape(streamOf({160, 120, Protocol::Default}, 3, 0, 0, flat));
    EXPECT_FALSE(v.sure) << described(v);
    EXPECT_FALSE(v.structure) << described(v);
    // The flags give the rows, but a flag is then a column like the others.
    const Wire custom{160, 120, Protocol::Custom, 255};
    v = detectShape(streamOf(custom, 4, 0, 50, flat));
    EXPECT_FALSE(v.sure) << described(v);
    EXPECT_TRUE(among(v, shapeOf(custom))) << described(v);
}

TEST(Detect, LostBytesGiveNoWrongSureAnswer)
{
    // Bytes dropped here and there, as an overrun does.
    for (const Protocol protocol : {Protocol::Custom, Protocol::Default}) {
        const Wire wire{120, 90, protocol, 255, true};
        for (const int pauseMs : {0, 40}) {
            Stream s = streamOf(wire, 6, 100, pauseMs);
            // Three losses spread over the stream.
            const uint64_t size = s.bytes.size();
            for (const uint64_t at : {size * 3 / 10 + 11, size * 6 / 10 + 23, size * 9 / 10 + 7}) {
                s.bytes.erase(s.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                              s.bytes.begin() + static_cast<std::ptrdiff_t>(at + 5));
                for (Arrival& a : s.arrivals)
                    a.end -= a.end > at ? std::min<uint64_t>(5, a.end - at) : 0;
            }
            const Verdict v = detectShape(s);
            SCOPED_TRACE(std::string(protocol == Protocol::Custom ? "custom" : "default") + ", pause "
                         + std::to_string(pauseMs) + ": " + described(v));
            ASSERT_TRUE(v.structure);
            EXPECT_EQ(v.guesses.front().cols, wire.cols);
            if (v.sure) {
                EXPECT_EQ(v.guesses.front(), shapeOf(wire));
            }
        }
    }
    // The flag keeps the rows in step after the loss.
    const Wire custom{120, 90, Protocol::Custom, 255, true};
    Stream s = streamOf(custom, 6, 0, 0);
    s.bytes.erase(s.bytes.begin() + 30000, s.bytes.begin() + 30003);
    const LineFlag flag = *scanForLineFlag(s.bytes).flag;
    EXPECT_EQ(flag.period, 121u);
    EXPECT_EQ(flag.offBeat, 1u);
}

TEST(Detect, LessThanAFrameIsNotSureAndSaysSo)
{
    const Wire wire{160, 120, Protocol::Default};
    Stream s = streamOf(wire, 1, 0, 0);
    s.bytes.resize(s.bytes.size() / 2);
    s.arrivals.resize(s.arrivals.size() / 2);
    const Verdict v = detectShape(s);
    EXPECT_FALSE(v.sure) << described(v);
    EXPECT_FALSE(v.framesWhole) << described(v);
    const std::string text = reportText(v, 2.0, false);
    EXPECT_NE(text.find("no whole frame came in 2.0 s (the stream is too slow for --seconds"), std::string::npos)
        << text;
    EXPECT_EQ(reportStatus(v), 1);

    // A handful of bytes: nothing to go on.
    s.bytes.resize(10);
    EXPECT_FALSE(detectShape(s).structure);
}

TEST(Detect, NoiseHasNoStructure)
{
    uint64_t state = 12345;
    const auto noise = [&state](int, int, int) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return Bytes{static_cast<uint8_t>(state >> 56)};
    };
    const Verdict v = detectShape(streamOf({160, 120, Protocol::Default}, 4, 0, 0, noise));
    EXPECT_FALSE(v.structure) << described(v);
    EXPECT_EQ(reportText(v, 10, false).rfind("cannot tell: no structure it can use", 0), 0u);
}

// The two bytes of a pixel from their definitions: 16-bit grey with the
// picture in the high byte and finer steps in the low one, or RGB565 of a
// grey level (5 bits red, 6 green, 5 blue).
Bytes twoBytes(uint16_t word, bool littleEndian)
{
    const uint8_t hi = static_cast<uint8_t>(word >> 8), lo = static_cast<uint8_t>(word);
    return littleEndian ? Bytes{lo, hi} : Bytes{hi, lo};
}

uint16_t grey16(int x, int y, int frame)
{
    uint64_t z = (static_cast<uint64_t>(x) << 32 | static_cast<uint32_t>(y)) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    const uint8_t fine = static_cast<uint8_t>(z >> 56);
    return static_cast<uint16_t>(scene(x, y, frame) << 8 | fine);
}

uint16_t rgb565(int x, int y, int frame)
{
    const uint8_t v = scene(x, y, frame);
    return static_cast<uint16_t>((v >> 3) << 11 | (v >> 2) << 5 | (v >> 3));
}

TEST(Detect, TellsOneByteFromTwoAndTheirLayout)
{
    const struct {
        PixelFormat format;
        bool littleEndian;
        uint16_t (*word)(int, int, int);
    } layouts[] = {
        {PixelFormat::Grey16Le, true, grey16},
        {PixelFormat::Grey16Be, false, grey16},
        {PixelFormat::Rgb565Le, true, rgb565},
        {PixelFormat::Rgb565Be, false, rgb565},
    };
    for (const auto& l : layouts) {
        const auto pixel = [&l](int x, int y, int f) { return twoBytes(l.word(x, y, f), l.littleEndian); };
        // Flags mark where a pixel starts; so do the pauses without them.
        for (const Protocol protocol : {Protocol::Custom, Protocol::Default}) {
            const Wire wire{160, 90, protocol, 255};
            const Verdict v = detectShape(streamOf(wire, 4, 999, protocol == Protocol::Default ? 50 : 0, pixel));
            SCOPED_TRACE(core::pixelFormatInfo(l.format).word + std::string(protocol == Protocol::Custom ? " custom: " : " default: ")
                         + described(v));
            EXPECT_TRUE(v.sure);
            EXPECT_EQ(v.guesses.front(), shapeOf(wire, l.format));
        }
    }
    // Two-byte pixels whose bytes may equal the flag, as the simulator sends
    // them: the flag is the one place in a row that never changes.
    for (const auto& l : layouts) {
        const auto pixel = [&l](int x, int y, int f) { return twoBytes(l.word(x, y, f), l.littleEndian); };
        Wire wire{160, 90, Protocol::Custom, 0x40};
        wire.keepsFlagBytes = true;
        const Verdict v = detectShape(streamOf(wire, 4, 999, 0, pixel));
        SCOPED_TRACE(core::pixelFormatInfo(l.format).word + std::string(" with flag bytes inside: ") + described(v));
        EXPECT_EQ(v.guesses.front(), shapeOf(wire, l.format));
    }
    // One byte a pixel: both bytes of a pair are smooth alike.
    Bytes grey;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            grey.push_back(scene(x, y));
    EXPECT_EQ(pixelLayout(grey).format, PixelFormat::Grey8);
    EXPECT_TRUE(pixelLayout(grey).sure);
    // Each pixel's two bytes equal (v x 257): 16-bit grey, or a picture
    // doubled in width, which read the same; never sure.
    Bytes doubled;
    for (const uint8_t v : grey)
        doubled.insert(doubled.end(), {v, v});
    const PixelLayout same = pixelLayout(doubled);
    EXPECT_TRUE(same.doubled);
    EXPECT_FALSE(same.sure);
}

TEST(Detect, AFlagValueAmongPixelBytesMeansTwoBytePixels)
{
    // A small, busy colour picture in RGB565, custom protocol, flag 128 kept
    // in the pixel bytes as two-byte pixels send it: the bytes of a pixel
    // are nearly as rough as each other, so the layout statistics alone are
    // unclear. But one-byte pixels of the custom protocol never carry the
    // flag's value: a place holding 128 in every row, with 128 among the
    // pixel bytes too, is the flag before two-byte pixels.
    const auto busy = [](int x, int y, int) {
        const auto noisy = [&](int channel) {
            uint64_t z = (static_cast<uint64_t>(x * 3 + channel) << 32 | static_cast<uint32_t>(y)) + 0x9E3779B97F4A7C15ull;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            return std::clamp(scene(x * 3 + 40 * channel, y * 3) - 30 + static_cast<int>((z >> 56) % 24), 0, 255);
        };
        return twoBytes(static_cast<uint16_t>((noisy(0) >> 3) << 11 | (noisy(1) >> 2) << 5 | (noisy(2) >> 3)), true);
    };
    Wire wire{96, 64, Protocol::Custom, 128};
    wire.keepsFlagBytes = true;
    const Verdict v = detectShape(streamOf(wire, 8, 4000, 20, busy));
    ASSERT_TRUE(v.structure) << described(v);
    EXPECT_EQ(v.guesses.front(), shapeOf(wire, PixelFormat::Rgb565Le)) << described(v);
    // The byte order rests on weak statistics: not sure.
    EXPECT_FALSE(v.sure) << described(v);
}

TEST(Detect, AFlagAmongFlagValuedBytesInRowsAlikeIsNoSureDefaultAnswer)
{
    // The simulator's moving ramp in RGB565, custom protocol, flag 255: its
    // rows are alike within a frame and white pixels are 0xFFFF, so the flag
    // leads no row alone. Read as the default protocol the rows are 321
    // bytes of one-byte pixels whose picture changes every 120 rows; only
    // the flag's place outlasts every change, and that must leave it unsure.
    const auto ramp = [](int x, int, int f) {
        const auto v = static_cast<uint8_t>((x + 10 * f) % 160 * 255 / 159);
        return twoBytes(static_cast<uint16_t>((v >> 3) << 11 | (v >> 2) << 5 | (v >> 3)), true);
    };
    Wire wire{160, 120, Protocol::Custom, 255, true};
    wire.keepsFlagBytes = true;
    const Verdict v = detectShape(streamOf(wire, 6, 500, 0, ramp));
    ASSERT_TRUE(v.structure) << described(v);
    EXPECT_FALSE(v.sure) << described(v);
    // Behind that place, 320 bytes of two-byte pixels: the best guess.
    EXPECT_EQ(v.guesses.front(), shapeOf(wire, PixelFormat::Rgb565Le)) << described(v);
    Shape flagged = shapeOf(wire);
    flagged.cols = 320;
    EXPECT_TRUE(among(v, flagged)) << described(v);

    // The same ramp as one-byte pixels without a flag changes in every
    // place: still a sure answer.
    const Wire plain{160, 120, Protocol::Default, 255, true};
    const auto grey = [](int x, int, int f) { return Bytes{static_cast<uint8_t>((x + 10 * f) % 160 * 255 / 159)}; };
    const Verdict g = detectShape(streamOf(plain, 6, 500, 0, grey));
    EXPECT_TRUE(g.sure) << described(g);
    EXPECT_EQ(g.guesses.front(), shapeOf(plain)) << described(g);
}

TEST(Detect, ColourBarsOfTwoBytePixelsAreNotRowsOfTwoBytes)
{
    // The simulator's eight colour bars in RGB565, high byte first: flat
    // stretches of two-byte pixels repeat every 2 bytes, as no row does.
    // Rows all alike, so not sure; but the truth must be among the guesses.
    static const uint16_t bars[8] = {0xFFFF, 0xFFE0, 0x07FF, 0x07E0, 0xF81F, 0xF800, 0x001F, 0x0000};
    const auto pixel = [](int x, int, int) { return twoBytes(bars[x * 8 / 160], false); };
    const Wire wire{160, 120, Protocol::Default};
    const Verdict v = detectShape(streamOf(wire, 5, 777, 50, pixel));
    ASSERT_TRUE(v.structure) << described(v);
    EXPECT_FALSE(v.sure) << described(v);
    bool truthAmong = false;
    for (const Shape& g : v.guesses)
        truthAmong = truthAmong || (g.cols == 160 && g.rows == 120 && g.protocol == Protocol::Default);
    EXPECT_TRUE(truthAmong) << described(v);
}

TEST(Detect, AGrainyPictureWithoutASharpRowDipStillGivesItsRows)
{
    // A smooth scene with grain in every pixel: the grain makes bytes any
    // lag apart differ by about as much, so the row's dip is no sharper than
    // its neighbours' and no lag dips sharply. The row is the bottom of a
    // valley as alike as neighbouring bytes, its multiples valleys too.
    const auto grain = [](int x, int y) {
        uint64_t z = (static_cast<uint64_t>(x) << 32 | static_cast<uint32_t>(y)) + 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<int>((z >> 56) % 16);
    };
    const auto grainy = [&](int x, int y) {
        return static_cast<uint8_t>(std::clamp(scene(x, y) / 2 + 40 + grain(x, y), 0, 255));
    };
    const Wire wire{300, 200, Protocol::Default};
    const Verdict v = detectShape(streamOf(wire, 4, 20001, 60, [&](int x, int y, int) { return Bytes{grainy(x, y)}; }));
    ASSERT_TRUE(v.structure) << described(v);
    EXPECT_EQ(v.guesses.front(), shapeOf(wire)) << described(v);
    // The same in 16-bit grey, high byte first, the low byte its fine part.
    const Verdict wide = detectShape(streamOf(wire, 4, 20001, 60, [&](int x, int y, int) {
        const uint16_t word = static_cast<uint16_t>(grainy(x, y) << 8 | static_cast<uint8_t>(grain(y, x) * 7));
        return twoBytes(word, false);
    }));
    ASSERT_TRUE(wide.structure) << described(wide);
    EXPECT_EQ(wide.guesses.front(), shapeOf(wire, PixelFormat::Grey16Be)) << described(wide);
}

TEST(Detect, PausesGiveTheFrameLength)
{
    const Wire wire{100, 50, Protocol::Default};
    const PauseEvidence pauses = findPauses(streamOf(wire, 5, 1234, 30));
    EXPECT_EQ(pauses.length, 5000u);
    EXPECT_EQ(pauses.agreeing, 3);
    EXPECT_EQ(pauses.others, 0);
    ASSERT_FALSE(pauses.at.empty());
    EXPECT_EQ(pauses.at.front(), 5000u - 1234u);
    // A recording has no arrival times, and a steady line no pauses.
    EXPECT_TRUE(findPauses(streamOf(wire, 5, 0, 0)).at.empty());

    // A read that came late inside a frame (a busy machine) is a pause off
    // the beat: the frames' own pauses still give the length.
    const Wire bars{100, 50, Protocol::Default, 255, true};
    Stream late = streamOf(bars, 8, 0, 30);
    for (Arrival& a : late.arrivals)
        a.seconds += a.end > 17000 ? 0.035 : 0.0;
    const PauseEvidence beat = findPauses(late);
    EXPECT_EQ(beat.length, 5000u);
    EXPECT_EQ(beat.onBeat, 7);
    EXPECT_EQ(beat.at.size(), 8u);
    const Verdict v = detectShape(late);
    EXPECT_TRUE(v.sure) << described(v);
    EXPECT_EQ(v.guesses.front(), shapeOf(bars)) << described(v);
}

TEST(Detect, AnswerInTheOptionsAndTheDialogsWords)
{
    Shape custom;
    custom.cols = 160;
    custom.rows = 120;
    custom.protocol = Protocol::Custom;
    custom.flag = 7;
    EXPECT_EQ(optionsLine(custom), "--cols 160 --rows 120 --protocol custom --flag 7 --pixels grey8");
    EXPECT_EQ(dialogLine(custom), "相素大小：160 × 120  数据协议: 自定义  行起始数据标志位 7");
    Shape plain;
    plain.cols = 80;
    plain.rows = 0;
    plain.pixels = PixelFormat::Rgb565Be;
    EXPECT_EQ(optionsLine(plain), "--cols 80 --rows ? --protocol default --pixels rgb565be");
    EXPECT_EQ(dialogLine(plain).rfind("相素大小：160 × ?  数据协议: 默认", 0), 0u);

    Verdict v;
    v.structure = true;
    v.sure = true;
    v.framesWhole = true;
    v.guesses = {custom};
    v.evidence = "flag 7 leads every row";
    EXPECT_EQ(reportText(v, 1.5, true),
              "--cols 160 --rows 120 --protocol custom --flag 7 --pixels grey8\n"
              "相素大小：160 × 120  数据协议: 自定义  行起始数据标志位 7\n"
              "sure: flag 7 leads every row\n"
              "a recording keeps no pauses: the frame length comes from frames that repeat\n");
    EXPECT_EQ(reportStatus(v), 0);
}

}  // namespace
}  // namespace varnock::capture::detect
