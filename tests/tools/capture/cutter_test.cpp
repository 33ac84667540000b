// The frame cutter against the viewer's rules written out step by step: the
// frames it cuts from a stream are the pictures the literal pass draws of the
// bytes from each frame's first byte on, however the stream is split.
#include "tools/capture/cutter.h"
#include "tools/capture/sink.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/tools/capture/oracle_cut.h"
#include "tests/core/seeded_random.h"

namespace varnock::capture {
namespace {

using Bytes = std::vector<uint8_t>;
using test::OracleCut;
using varnock::core::test::Random;

OracleCut oracleCut(const core::FrameFormat& g, const Bytes& stream)
{
    return test::oracleCut(g.cols, g.rows, g.protocol, g.flag, stream);
}

// Feeds the stream in pieces of random size, asking for frames after each
// piece as the recorder does, and once more with the line quiet at the end.
struct Cut {
    std::vector<Bytes> frames;
    FrameCutter cutter;
    explicit Cut(const core::FrameFormat& g) : cutter(g) {}
};

void feed(Cut& cut, const Bytes& stream, Random& rnd, std::size_t largestPiece)
{
    for (std::size_t at = 0; at < stream.size();) {
        const auto piece = std::min<std::size_t>(stream.size() - at, static_cast<std::size_t>(rnd.in(1, largestPiece)));
        cut.cutter.append(stream.data() + at, piece);
        at += piece;
        const bool quiet = rnd.oneIn(8);
        while (const Bytes* frame = cut.cutter.next(quiet))
            cut.frames.push_back(*frame);
    }
    while (const Bytes* frame = cut.cutter.next(true))
        cut.frames.push_back(*frame);
}

Bytes frameOf(int cols, int rows, Protocol protocol, uint8_t flag, const Bytes& pixels)
{
    Bytes wire;
    for (int r = 0; r < rows; ++r) {
        if (protocol == Protocol::Custom)
            wire.push_back(flag);
        wire.insert(wire.end(), pixels.begin() + r * cols, pixels.begin() + (r + 1) * cols);
    }
    return wire;
}

TEST(FrameCutter, WellFormedFramesComeOutAsSent)
{
    const struct {
        Protocol protocol;
        uint8_t flag;
    } cases[] = {{Protocol::Default, 255}, {Protocol::Custom, 255}, {Protocol::Custom, 0}};
    Random rnd(16);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.protocol) * 1000 + c.flag);
        const core::FrameFormat g{7, 5, c.protocol, c.flag};
        std::vector<Bytes> sent;
        Bytes stream;
        for (int f = 0; f < 6; ++f) {
            Bytes pixels(35);
            for (auto& p : pixels)
                p = static_cast<uint8_t>(rnd.in(1, 254));  // never a flag
            sent.push_back(pixels);
            const Bytes wire = frameOf(7, 5, c.protocol, c.flag, pixels);
            stream.insert(stream.end(), wire.begin(), wire.end());
        }
        Cut cut(g);
        feed(cut, stream, rnd, 40);
        EXPECT_EQ(cut.frames, sent);
        EXPECT_EQ(cut.cutter.pendingBytes(), 0u);
        EXPECT_EQ(cut.cutter.frames(), 6u);
        EXPECT_EQ(cut.cutter.resyncedRows(), 0u);
        EXPECT_EQ(cut.cutter.droppedBytes(), 0u);
    }
}

// M = 4, N = 2, custom, flag 255: the stream starts in the middle of a row.
TEST(FrameCutter, StreamStartingMidRowComesBackInStep)
{
    const core::FrameFormat g{4, 2, Protocol::Custom, 255};
    const struct {
        const char* name;
        Bytes stream;
        std::vector<Bytes> frames;
        uint64_t resyncs;
    } cases[] = {
        {"cut past the middle: the flag begins row 1, the next frame is in step",
         {30, 40, 50, 255, 1, 2, 3, 4, 255, 5, 6, 7, 8, 255, 9, 10, 11, 12},
         {{30, 40, 50, 0, 1, 2, 3, 4}, {5, 6, 7, 8, 9, 10, 11, 12}}, 1},
        {"cut before the middle: the flag restarts row 0 with the next row",
         {40, 50, 255, 1, 2, 3, 4, 255, 5, 6, 7, 8, 255, 9, 10, 11, 12, 255, 13, 14, 15, 16},
         {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}}, 1},
    };
    Random rnd(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Cut cut(g);
        feed(cut, c.stream, rnd, 5);
        EXPECT_EQ(cut.frames, c.frames);
        EXPECT_EQ(cut.cutter.resyncedRows(), c.resyncs);
        EXPECT_EQ(cut.frames, oracleCut(g, c.stream).frames);
    }
}

TEST(FrameCutter, RandomStreamsCutAsTheLiteralPassDrawsThem)
{
    Random rnd(20250316);
    for (int iteration = 0; iteration < 1500; ++iteration) {
        core::FrameFormat g;
        g.cols = static_cast<int>(rnd.in(1, 9));
        g.rows = static_cast<int>(rnd.in(1, 5));
        g.protocol = rnd.oneIn(4) ? Protocol::Default : Protocol::Custom;
        g.flag = static_cast<uint8_t>(rnd.oneIn(2) ? 255 : rnd.in(0, 3));
        // Rows of random length among flags: restarts, early rows, surplus bytes.
        Bytes stream;
        const int share = static_cast<int>(rnd.in(2, 12));
        for (int n = static_cast<int>(rnd.in(0, 300)); n > 0; --n)
            stream.push_back(static_cast<uint8_t>(rnd.oneIn(share) ? g.flag : rnd.in(0, 5)));

        Cut cut(g);
        feed(cut, stream, rnd, static_cast<std::size_t>(rnd.in(1, 64)));
        const OracleCut oracle = oracleCut(g, stream);
        ASSERT_EQ(cut.frames, oracle.frames) << "iteration " << iteration;
        EXPECT_EQ(cut.cutter.resyncedRows(), oracle.resyncs) << "iteration " << iteration;
        EXPECT_EQ(cut.cutter.droppedBytes(), oracle.dropped) << "iteration " << iteration;
        EXPECT_LT(cut.cutter.pendingBytes(), cut.cutter.dropLimit()) << "iteration " << iteration;
    }
}

// A frame shorter on the wire than M x N with flags (rows begun early by late
// flags) waits until as many bytes came as a frame takes, or the line is quiet.
TEST(FrameCutter, ShortFrameWaitsForAFramesBytesOrAQuietLine)
{
    const core::FrameFormat g{4, 2, Protocol::Custom, 255};  // 10 bytes on the wire
    const Bytes shortFrame = {255, 1, 2, 3, 255, 5, 6, 7, 8};  // complete after 9 bytes
    FrameCutter cutter(g);
    cutter.append(shortFrame.data(), shortFrame.size());
    EXPECT_EQ(cutter.next(), nullptr);
    const Bytes* frame = cutter.next(true);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(*frame, (Bytes{1, 2, 3, 0, 5, 6, 7, 8}));
    EXPECT_EQ(cutter.pendingBytes(), 0u);

    // Without quiet, the tenth byte makes it worth a try.
    FrameCutter again(g);
    again.append(shortFrame.data(), shortFrame.size());
    EXPECT_EQ(again.next(), nullptr);
    const uint8_t next = 255;
    again.append(&next, 1);
    ASSERT_NE(again.next(), nullptr);
    EXPECT_EQ(again.pendingBytes(), 1u);
}

// Rows longer than half a row and shorter than a row never end a pass: the
// rows go on below the picture. Two frames' worth of bytes are then dropped,
// as the viewer empties its buffer at two frames, and memory stays bounded.
TEST(FrameCutter, StreamThatNeverEndsAFrameIsDroppedInStretches)
{
    const core::FrameFormat g{8, 2, Protocol::Custom, 255};  // 18 bytes a frame, drop at 36
    FrameCutter cutter(g);
    const Bytes row = {255, 1, 2, 3, 4, 5, 6};  // 6 pixels: past the middle, short of 8
    uint64_t fed = 0;
    for (int i = 0; i < 1000; ++i) {
        cutter.append(row.data(), row.size());
        fed += row.size();
        EXPECT_EQ(cutter.next(i % 3 == 0), nullptr);
        ASSERT_LT(cutter.pendingBytes(), 36u);
    }
    EXPECT_EQ(cutter.frames(), 0u);
    EXPECT_EQ(cutter.droppedBytes() + cutter.pendingBytes(), fed);
    EXPECT_EQ(cutter.droppedBytes() % 36, 0u);
}

// Wide pixels in the custom protocol: a row is the flag and exactly its
// bytes, so pixel bytes equal to the flag (a third of them here) keep their
// place. A byte lost inside a row costs that row only: the next flag is not
// where the row's length puts it, the row's bytes are dropped, and the rows
// after it come out in order (counted as a resync).
TEST(FrameCutter, WideRowsKeepInStepThroughFlagBytesAndComeBackAfterALoss)
{
    for (const core::PixelFormat pixels : {core::PixelFormat::Rgb565Le, core::PixelFormat::Grey16Le}) {
        SCOPED_TRACE(static_cast<int>(pixels));
        core::FrameFormat g{5, 2, Protocol::Custom, 255};
        g.pixels = pixels;
        const std::size_t rowBytes = 10;
        Random rnd(29);
        std::vector<Bytes> rows;
        for (int r = 0; r < 12; ++r) {
            Bytes row(rowBytes);
            for (auto& b : row)
                b = static_cast<uint8_t>(rnd.oneIn(3) ? 255 : rnd.in(0, 254));
            row[0] = static_cast<uint8_t>(r);  // never the flag: a shortened row cannot pass for whole
            rows.push_back(row);
        }
        const auto wire = [&](std::size_t lostRow, std::size_t lostAt) {
            Bytes stream;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                stream.push_back(255);
                for (std::size_t i = 0; i < rowBytes; ++i) {
                    if (r != lostRow || i != lostAt)
                        stream.push_back(rows[r][i]);
                }
            }
            return stream;
        };

        Cut whole(g);
        feed(whole, wire(SIZE_MAX, 0), rnd, 7);
        ASSERT_EQ(whole.frames.size(), 6u);
        for (std::size_t f = 0; f < 6; ++f) {
            Bytes expected = rows[2 * f];
            expected.insert(expected.end(), rows[2 * f + 1].begin(), rows[2 * f + 1].end());
            EXPECT_EQ(whole.frames[f], expected) << "frame " << f;
        }
        EXPECT_EQ(whole.cutter.resyncedRows(), 0u);
        EXPECT_EQ(whole.cutter.droppedBytes(), 0u);

        // Row 3 loses a byte: rows 0..2 and 4..11 come out, in order.
        Cut lossy(g);
        feed(lossy, wire(3, 6), rnd, 7);
        std::vector<Bytes> expectedRows = rows;
        expectedRows.erase(expectedRows.begin() + 3);
        ASSERT_EQ(lossy.frames.size(), 5u) << "eleven rows: five frames and one row waiting; resyncs " << lossy.cutter.resyncedRows() << " dropped " << lossy.cutter.droppedBytes() << " pending " << lossy.cutter.pendingBytes();
        for (std::size_t f = 0; f < 5; ++f) {
            EXPECT_EQ(Bytes(lossy.frames[f].begin(), lossy.frames[f].begin() + rowBytes), expectedRows[2 * f]);
            EXPECT_EQ(Bytes(lossy.frames[f].begin() + rowBytes, lossy.frames[f].end()), expectedRows[2 * f + 1]);
        }
        EXPECT_GE(lossy.cutter.resyncedRows(), 1u);
        EXPECT_EQ(lossy.cutter.droppedBytes(), rowBytes) << "the damaged row: its flag and its 9 bytes";
    }
}

// In the default protocol wide rows simply follow one another.
TEST(FrameCutter, WideFramesInTheDefaultProtocolAreTheirBytes)
{
    core::FrameFormat g{2, 2, Protocol::Default, 255};
    g.pixels = core::PixelFormat::Rgb888;
    Bytes stream(12 * 3 + 5);
    for (std::size_t i = 0; i < stream.size(); ++i)
        stream[i] = static_cast<uint8_t>(250 + i % 7);
    Random rnd(5);
    Cut cut(g);
    feed(cut, stream, rnd, 9);
    ASSERT_EQ(cut.frames.size(), 3u);
    EXPECT_EQ(cut.frames[2], Bytes(stream.begin() + 24, stream.begin() + 36));
    EXPECT_EQ(cut.cutter.pendingBytes(), 5u) << "a part frame waits, also on a quiet line";
}

TEST(GreySink, RunsAreCopiedAndClippedToTheArea)
{
    Bytes pixels(4 * 3, 9);
    GreySink sink(pixels.data(), 3, 2, 4);  // one spare byte per row
    const uint8_t run[] = {1, 2, 3, 4, 5};
    sink.FillBlockRow(1, 0, 1, run, 5);    // past the right edge
    sink.FillBlockRow(-2, 1, 1, run, 4);   // left of the left edge
    sink.FillBlockRow(0, 2, 1, run, 3);    // below the last row
    sink.FillBlockRow(0, -1, 1, run, 3);   // above the first
    sink.FillBlockRow(-9, 1, 1, run, 5);   // wholly left
    sink.SetPixel(0, 0, 7);
    sink.SetPixel(3, 0, 8);                // outside: the spare byte stays
    EXPECT_EQ(pixels, (Bytes{7, 1, 2, 9, 3, 4, 9, 9, 9, 9, 9, 9}));

    // Other scales go block by block through SetPixel.
    Bytes big(4 * 4, 0);
    GreySink scaled(big.data(), 4, 4, 4);
    scaled.FillBlockRow(0, 0, 2, run, 3);
    EXPECT_EQ(big, (Bytes{1, 1, 2, 2, 1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace varnock::capture
