/*
 * Runs rasterisePass and drawPass over byte streams and compares what reaches a sink with a
 * picture worked out another way. Hand-written cases build that picture with picture() from a list
 * of blocks; random cases take it from test::LiteralPass, a second implementation fed the same
 * settings and bytes. rasterisePass uses up the request and updates the shown mark, so a test that
 * passes the same request variable again first sets it back to 1. drawPass has neither and returns
 * a PassExtent instead, which is checked for completeness, bytes used and flags met out of place.
 */
#include "core/rasteriser.h"
#include "core/rgb32_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <tuple>

#include "core/frame_sizes.h"
#include "tests/core/grid_sink.h"
#include "tests/core/literal_pass.h"
#include "tests/core/rgb32_image.h"
#include "tests/core/seeded_random.h"

namespace varnock::core {
namespace {

using test::Grid;
using test::GridSink;
using test::Image;
using test::Random;

// (column, row, value) of one frame pixel.
using Px = std::tuple<int, int, int>;

// The arguments of one rasterisePass call, kept together so that a test changes just what it is
// about. The defaults give scale 4 (640 / 160 and 480 / 120) and a pending request. request and
// shown hold the results after run, so a second run needs request set to 1 again.
struct Pass {
    RasterSettings settings{160, 120, kProtocolDefault, 255, 640, 480};
    std::vector<uint8_t> data;
    int32_t request = 1;
    int32_t shown = 0;

    void run(PixelSink& sink) { rasterisePass(settings, data, &request, shown, sink); }
};

// Columns and rows count blocks of side s, not pixels. The blocks are painted in list order, so
// where two entries name the same place the later one stays, just as a restarted row paints over
// its first attempt.
Grid picture(int w, int h, int s, const std::vector<Px>& pixels)
{
    Grid g(w, h);
    for (const auto& [c, r, v] : pixels)
        g.block(c, r, s, v);
    return g;
}

// Custom protocol, M = 4, flag 255, in a 9 x 5 area with N = 2: s = 2, and
// the odd last column and row show any block drawn out of place.
TEST(Rasteriser, WorkedExamplesOfTheCustomProtocol)
{
    // M / 2 is 2 here. In the second example the flag comes after three pixels, past the middle,
    // so 50 begins row 1 and the fourth block of row 0 stays blank. In the third it comes after
    // one pixel, so row 0 restarts and 20 covers 10. In the fourth the second of two flags is a
    // pixel of value 255. In the last, 5 has already wrapped to row 1 when the flag restarts that
    // row, and 6 covers it.
    const struct {
        std::vector<uint8_t> data;
        std::vector<Px> drawn;  // in drawing order; later blocks cover earlier ones
    } cases[] = {
        {{255, 10, 20, 30, 40, 255, 50, 60, 70, 80},
         {{0, 0, 10}, {1, 0, 20}, {2, 0, 30}, {3, 0, 40},
          {0, 1, 50}, {1, 1, 60}, {2, 1, 70}, {3, 1, 80}}},
        {{255, 10, 20, 30, 255, 50, 60, 70, 80},
         {{0, 0, 10}, {1, 0, 20}, {2, 0, 30},
          {0, 1, 50}, {1, 1, 60}, {2, 1, 70}, {3, 1, 80}}},
        {{255, 10, 255, 20, 30, 40, 50},
         {{0, 0, 10}, {0, 0, 20}, {1, 0, 30}, {2, 0, 40}, {3, 0, 50}}},
        {{255, 255, 10, 20, 30}, {{0, 0, 255}, {1, 0, 10}, {2, 0, 20}, {3, 0, 30}}},
        {{255, 1, 2, 3, 4, 5, 255, 6, 7, 8, 9},
         {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 0, 4},
          {0, 1, 5}, {0, 1, 6}, {1, 1, 7}, {2, 1, 8}, {3, 1, 9}}},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "example " << ++index);
        Pass p;
        p.settings = {4, 2, kProtocolCustom, 255, 9, 5};
        p.data = c.data;
        GridSink sink(9, 5);
        p.run(sink);
        EXPECT_TRUE(sink.grid == picture(9, 5, 2, c.drawn));
        EXPECT_EQ(p.shown, 1);
        EXPECT_EQ(p.request, 0);
    }
}

// The scale is the smaller of w / m and h / n, but each quotient is first cut to its low 8 bits.
// The order matters for signed input: -8 / 4 is -2 and becomes 254, 1000 becomes 232, and the
// smaller is 232. Taking the minimum first would pick -2 and give 254.
TEST(Rasteriser, ScaleFactor)
{
    const struct {
        int32_t w, h, m, n;
        uint8_t scale;
    } cases[] = {
        {640, 480, 160, 120, 4},
        {640, 300, 160, 120, 2},
        {647, 528, 160, 120, 4},
        {600, 1000, 2, 1, 44},        // 300 keeps its low 8 bits
        {256, 512, 1, 1, 0},          // a quotient of 256 is scale 0
        {100, 100, 160, 120, 0},      // frame larger than the area
        {-8, 1000, 4, 1, 232},        // -2 is 254; 1000 is 232
        {INT32_MIN, 100, -1, 1, 0},   // 2^31: no overflow, low bits 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " / " << c.m << "x" << c.n);
        EXPECT_EQ(scaleFactor(c.w, c.h, c.m, c.n), c.scale);
    }
}

// Repeats scales from the table above through a whole pass, so the sizes must show in the drawn
// picture and not just in the return value of scaleFactor.
TEST(Rasteriser, FramesAreDrawnAtTheScale)
{
    const struct {
        int32_t w, h, m, n;
        int scale;
    } cases[] = {
        {640, 480, 160, 120, 4},
        {640, 300, 160, 120, 2},
        {600, 1000, 2, 1, 44},
        {256, 512, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " / " << c.m << "x" << c.n);
        Pass p;
        p.settings = {c.m, c.n, kProtocolDefault, 255, c.w, c.h};
        std::vector<Px> drawn;
        // Steps of 7 give 256 different values before they repeat, so a block drawn one place off
        // shows up. At M = 160, k = 160 is column 0 of row 1 with value 1120 mod 256 = 96, while
        // its neighbour above is 0.
        for (int k = 0; k < c.m * c.n; ++k) {
            p.data.push_back(static_cast<uint8_t>(k * 7));
            drawn.emplace_back(k % c.m, k / c.m, static_cast<uint8_t>(k * 7));
        }
        GridSink sink(c.w, c.h);
        p.run(sink);
        EXPECT_TRUE(sink.grid == picture(c.w, c.h, c.scale, drawn));
        // Scale 0 draws nothing but still ends the pass.
        EXPECT_EQ(p.shown, 1);
        EXPECT_EQ(p.request, 0);
    }
}

// Fixes the order of SetPixel calls inside a block: y runs fastest, then x. A grid comparison
// cannot see this, since the finished picture is the same in either order.
TEST(Rasteriser, BlocksAreSetColumnByColumn)
{
    // Overrides SetPixel alone, so a block or row of blocks arrives here through PixelSink's own
    // FillBlock and FillBlockRow.
    struct Recorder : PixelSink {
        std::vector<std::pair<int, int>> order;
        void SetPixel(int32_t x, int32_t y, uint8_t) override { order.emplace_back(x, y); }
    } sink;
    Pass p;
    p.settings = {1, 1, kProtocolDefault, 255, 2, 2};
    p.data = {9};
    p.run(sink);
    const std::vector<std::pair<int, int>> expected{{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    EXPECT_EQ(sink.order, expected);
}

// Bytes 1, 2, 3... up to n, the same values Rows expects in the picture. The two agree up to 255;
// a 256th byte would wrap to 0 while Rows goes on to 256.
std::vector<uint8_t> Count(int n)
{
    std::vector<uint8_t> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(i + 1);
    return v;
}

// Row-major pixels 1, 2, 3... of an M-wide frame, the first count of them.
std::vector<Px> Rows(int m, int count)
{
    std::vector<Px> px;
    for (int k = 0; k < count; ++k)
        px.emplace_back(k % m, k / m, k + 1);
    return px;
}

// M = 5, N = 3 in an 8 x 6 area: s = 1 (2 for M = 1).
TEST(Rasteriser, BoundsProtocolsAndRequests)
{
    // The last columns show when the two marks change. A pending request is used up even if M or N
    // is 0 or the buffer is empty, but shown becomes 1 only when a pass ran over at least one byte
    // with M and N nonzero. A negative M therefore draws nothing and still sets it, and an empty
    // buffer leaves an earlier 1 in place.
    const struct {
        const char* name;
        int32_t m, n, protocol, flag;
        std::vector<uint8_t> data;
        int32_t requestIn, shownIn;
        std::vector<Px> drawn;
        int32_t shownOut, requestOut;
        // The side of a block in the expected picture, not an input of the pass. Only the M = 1
        // case overrides it: 8 / 1 and 6 / 3 give 2.
        int scale = 1;
    } cases[] = {
        {"default, exactly M x N", 5, 3, 0, 255, Count(15), 1, 0, Rows(5, 15), 1, 0},
        {"default, M x N + 5: the surplus is not drawn", 5, 3, 0, 255, Count(20), 1, 0,
         Rows(5, 15), 1, 0},
        {"default, M + 3", 5, 3, 0, 255, Count(8), 1, 0, Rows(5, 8), 1, 0},
        {"default draws flag values", 5, 3, 0, 255, {255, 255, 1}, 1, 0,
         {{0, 0, 255}, {1, 0, 255}, {2, 0, 1}}, 1, 0},
        {"another protocol draws flag values", 5, 3, 2, 255, {255, 255, 1}, 1, 0,
         {{0, 0, 255}, {1, 0, 255}, {2, 0, 1}}, 1, 0},
        {"custom, flag 256 is never met", 5, 3, 1, 256, {255, 1, 255, 2, 0}, 1, 0,
         {{0, 0, 255}, {1, 0, 1}, {2, 0, 255}, {3, 0, 2}, {4, 0, 0}}, 1, 0},
        {"custom, flag -1 is never met", 5, 3, 1, -1, {255, 1, 255}, 1, 0,
         {{0, 0, 255}, {1, 0, 1}, {2, 0, 255}}, 1, 0},
        {"custom, flag 0", 5, 3, 1, 0, {0, 7, 8, 0, 9}, 1, 0, {{0, 0, 7}, {1, 0, 8}, {0, 0, 9}},
         1, 0},
        {"custom, last byte a flag ends the pass", 5, 3, 1, 255, {255, 1, 2, 255}, 1, 0,
         {{0, 0, 1}, {1, 0, 2}}, 1, 0},
        {"custom, a lone flag", 5, 3, 1, 255, {255}, 1, 0, {}, 1, 0},
        {"custom, M = 1: a flag at column 0 keeps the row", 1, 3, 1, 255,
         {255, 7, 255, 8, 255, 9, 255, 10}, 1, 0, {{0, 0, 7}, {0, 1, 8}, {0, 2, 9}}, 1, 0, 2},
        {"custom, flag on column M/2 restarts, past it begins a row", 5, 3, 1, 255,
         {255, 1, 2, 255, 3, 4, 5, 255, 6}, 1, 0,
         {{0, 0, 1}, {1, 0, 2}, {0, 0, 3}, {1, 0, 4}, {2, 0, 5}, {0, 1, 6}}, 1, 0},
        {"negative M", -5, 3, 0, 255, Count(15), 1, 0, {}, 1, 0},
        {"negative N", 5, -3, 1, 255, Count(15), 1, 0, {}, 1, 0},
        {"M = 0: no pass", 0, 3, 0, 255, Count(15), 1, 0, {}, 0, 0},
        {"N = 0: no pass", 5, 0, 0, 255, Count(15), 1, 0, {}, 0, 0},
        {"request 0: nothing at all", 5, 3, 0, 255, Count(15), 0, 0, {}, 0, 0},
        {"empty buffer", 5, 3, 0, 255, {}, 1, 0, {}, 0, 0},
        {"empty buffer keeps an earlier picture's mark", 5, 3, 0, 255, {}, 1, 1, {}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pass p;
        p.settings = {c.m, c.n, c.protocol, c.flag, 8, 6};
        p.data = c.data;
        p.request = c.requestIn;
        p.shown = c.shownIn;
        GridSink sink(8, 6);
        p.run(sink);
        EXPECT_TRUE(sink.grid == picture(8, 6, c.scale, c.drawn));
        // A blank grid could also come from calls that changed no pixel, so the cases that draw
        // nothing require that the sink was not called at all.
        if (c.drawn.empty()) {
            EXPECT_EQ(sink.pixelCalls, 0u);
            EXPECT_EQ(sink.rowCalls, 0u);
        }
        EXPECT_EQ(p.shown, c.shownOut);
        EXPECT_EQ(p.request, c.requestOut);
    }
}

// A null request counts as no request. Settings and bytes would otherwise give a drawable pass at
// scale 2, so the untouched mark and sink come from the pointer alone.
TEST(Rasteriser, NullRequestIsIgnored)
{
    GridSink sink(4, 4);
    int32_t shown = 0;
    rasterisePass({2, 2, 0, 255, 4, 4}, {1, 2, 3}, nullptr, shown, sink);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(sink.pixelCalls, 0u);
}

// Mostly small sizes that a short stream can fill, with zero, negative and extreme values mixed
// in. Case 3 pairs with an area side of INT32_MAX: a divisor of 300 gives 7158278, and INT32_MAX /
// 7158278 is 300 again, which is scale 44 after the cut to 8 bits.
int32_t Dimension(Random& rnd)
{
    switch (rnd.in(0, 11)) {
    case 0: return static_cast<int32_t>(rnd.in(-3, 0));
    case 1: return INT32_MAX;
    case 2: return INT32_MIN;
    case 3: return static_cast<int32_t>(INT32_MAX / rnd.in(1, 300));
    default: return static_cast<int32_t>(rnd.in(1, 12));
    }
}

// Usually the real side of the sink. The other values make the settings disagree with the sink, so
// blocks land partly or wholly outside it and the sink has to clip them.
int32_t AreaSide(Random& rnd, int side)
{
    switch (rnd.in(0, 7)) {
    case 0: return static_cast<int32_t>(rnd.in(-600, 6000));
    case 1: return INT32_MAX;
    case 2: return INT32_MIN;
    default: return side;
    }
}

// Random settings and streams: the pass into the reference sink and into the
// RGB32 sink gives the picture of the literal steps.
TEST(Rasteriser, RandomPassesMatchTheLiteralSteps)
{
    // A fixed seed makes the sequence repeat, so the iteration number in a failure message is
    // enough to find the same case again.
    Random rnd(20240611);
    for (int iteration = 0; iteration < 3000; ++iteration) {
        const int w = static_cast<int>(rnd.in(0, 24));
        const int h = static_cast<int>(rnd.in(0, 24));
        RasterSettings settings{};
        settings.cols = Dimension(rnd);
        settings.rows = Dimension(rnd);
        settings.protocol = static_cast<Protocol>(rnd.oneIn(4) ? 0 : (rnd.oneIn(6) ? 2 : 1));
        // 256 and -1 cannot equal a byte, so with them the custom protocol must draw the whole
        // stream as pixels.
        const int32_t flags[] = {255, 0, static_cast<int32_t>(rnd.in(0, 255)), 256, -1};
        settings.flag = flags[rnd.in(0, 4)];
        settings.picWidth = AreaSide(rnd, w);
        settings.picHeight = AreaSide(rnd, h);

        // Short rows and restarts come from flags among the pixel bytes.
        std::vector<uint8_t> data(rnd.in(0, 150));
        const int flagShare = static_cast<int>(rnd.in(2, 12));
        // The cast turns flag 256 into byte 0 and flag -1 into byte 255. Those bytes look like
        // flags but must be drawn, because the pass compares them with the full 32-bit flag.
        for (auto& b : data)
            b = static_cast<uint8_t>(rnd.oneIn(flagShare) ? settings.flag : rnd.in(0, 255));
        // The reference sets every pixel of a block, inside the area or not.
        if (settings.cols != 0 && settings.rows != 0
            && scaleFactor(settings.picWidth, settings.picHeight, settings.cols, settings.rows) > 40
            && data.size() > 3)
            data.resize(3);

        const int32_t requestIn = rnd.oneIn(10) ? 0 : 1;
        const int32_t shownIn = static_cast<int32_t>(rnd.in(0, 1));
        // Each pass gets its own copy of the two marks, since each changes them. With a shared
        // request the first pass would use it up and the other two would draw nothing.
        int32_t oracleRequest = requestIn, oracleShown = shownIn;
        int32_t refRequest = requestIn, refShown = shownIn;
        int32_t fastRequest = requestIn, fastShown = shownIn;
        GridSink oracle(w, h);
        GridSink reference(w, h);
        Image image(w, h);
        Rgb32Sink fast = image.sink();
        test::LiteralPass(settings, data, &oracleRequest, oracleShown, oracle);
        rasterisePass(settings, data, &refRequest, refShown, reference);
        rasterisePass(settings, data, &fastRequest, fastShown, fast);

        ASSERT_TRUE(reference.grid == oracle.grid && image.grid() == oracle.grid)
            << "iteration " << iteration << ": M " << settings.cols << " N " << settings.rows
            << " protocol " << static_cast<int32_t>(settings.protocol) << " flag " << settings.flag << " W "
            << settings.picWidth << " H " << settings.picHeight << " area " << w << "x" << h;
        // Equal pictures say nothing about writes beyond the pixels of a row, so the padding is
        // checked separately.
        ASSERT_TRUE(image.padIntact());
        EXPECT_EQ(refRequest, oracleRequest);
        EXPECT_EQ(refShown, oracleShown);
        EXPECT_EQ(fastRequest, oracleRequest);
        EXPECT_EQ(fastShown, oracleShown);
    }
}

// A pass that reports it ran to its end draws the same picture whatever is
// appended to the buffer; the viewer then skips redrawing it.
TEST(Rasteriser, CompletePassesIgnoreLaterBytes)
{
    // A final flag leaves the pass incomplete because the next byte still has a place to go. Scale
    // 0 and a negative M are complete after a single byte, since no later byte could change the
    // blank picture.
    const struct {
        const char* name;
        RasterSettings settings;
        std::vector<uint8_t> data;
        bool complete;
    } cases[] = {
        {"whole frame", {2, 2, 0, 255, 8, 8}, {1, 2, 3, 4}, true},
        {"one byte short", {2, 2, 0, 255, 8, 8}, {1, 2, 3}, false},
        {"custom, frame and its flags", {2, 2, 1, 255, 8, 8}, {255, 1, 2, 255, 3, 4}, true},
        {"custom, last byte a flag", {2, 2, 1, 255, 8, 8}, {255, 1, 2, 255}, false},
        {"scale 0 draws nothing ever", {2, 2, 0, 255, 1, 1}, {1}, true},
        {"negative M draws nothing ever", {-2, 2, 0, 255, 8, 8}, {1}, true},
        {"empty buffer", {2, 2, 0, 255, 8, 8}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridSink sink(8, 8);
        int32_t request = 1, shown = 0;
        EXPECT_EQ(rasterisePass(c.settings, c.data, &request, shown, sink), c.complete);
    }

    Random rnd(77);
    for (int iteration = 0; iteration < 2000; ++iteration) {
        // Flags from 0 to 3 against bytes from 0 to 4 make rows restart and end early often, while
        // the largest frame, 6 x 6, still gets scale 2 in the 12 x 12 area.
        RasterSettings settings{static_cast<int32_t>(rnd.in(-1, 6)), static_cast<int32_t>(rnd.in(-1, 6)),
                                static_cast<int32_t>(rnd.in(0, 2)), static_cast<int32_t>(rnd.in(0, 3)), 12, 12};
        std::vector<uint8_t> data(rnd.in(0, 40));
        for (auto& b : data)
            b = static_cast<uint8_t>(rnd.in(0, 4));
        GridSink before(12, 12);
        int32_t request = 1, shown = 0;
        // Only a complete pass makes the promise under test; an incomplete one may well draw more
        // when bytes are added.
        if (!rasterisePass(settings, data, &request, shown, before))
            continue;
        for (int extra = static_cast<int>(rnd.in(1, 20)); extra > 0; --extra)
            data.push_back(static_cast<uint8_t>(rnd.in(0, 4)));
        GridSink after(12, 12);
        // The first pass used up the request. Without this line the second would draw nothing and
        // the comparison would fail for any picture that is not blank.
        request = 1;
        rasterisePass(settings, data, &request, shown, after);
        ASSERT_TRUE(before.grid == after.grid) << "iteration " << iteration;
    }
}

// The bytes a pass used, worked out by hand. M = 4, N = 2 at scale 1 unless
// the case says otherwise.
TEST(Rasteriser, PassReportsTheBytesItUsed)
{
    const struct {
        const char* name;
        RasterSettings settings;
        std::vector<uint8_t> data;
        bool complete;
        // Counts flags as well as pixels. A final flag counts while the frame is unfinished, so
        // {255, 1, 2, 3, 4, 255} uses 6, but once the last pixel is drawn the pass stops in front
        // of the next frame's flag.
        std::size_t used;
        // Flags met with the row partly filled, whether they restart it or begin the next. A flag
        // at column 0 is in place and not counted, which covers the first byte of a frame and the
        // flag right after a full row.
        uint64_t resyncs;
    } cases[] = {
        {"default, whole frame and more", {4, 2, 0, 255, 4, 2}, Count(11), true, 8, 0},
        {"default, one byte short", {4, 2, 0, 255, 4, 2}, Count(7), false, 7, 0},
        {"custom, flags in place", {4, 2, 1, 255, 4, 2}, {255, 1, 2, 3, 4, 255, 5, 6, 7, 8, 255, 9}, true, 10, 0},
        {"custom, the next frame's flag is not used", {4, 2, 1, 255, 4, 2}, {255, 1, 2, 3, 4, 255, 5, 6, 7, 8, 255},
         true, 10, 0},
        {"custom, a late flag begins row 1", {4, 2, 1, 255, 4, 2}, {255, 1, 2, 3, 255, 5, 6, 7, 8, 9}, true, 9, 1},
        {"custom, an early flag restarts row 0", {4, 2, 1, 255, 4, 2},
         {255, 1, 255, 1, 2, 3, 4, 255, 5, 6, 7, 8, 7}, true, 12, 1},
        {"custom, starting before the middle of a row: the flag restarts it", {4, 2, 1, 255, 4, 2},
         {3, 4, 255, 5, 6, 7, 8, 255, 1, 2}, false, 10, 1},
        {"custom, starting past the middle of a row: the flag begins row 1", {4, 2, 1, 255, 4, 2},
         {2, 3, 4, 255, 5, 6, 7, 8, 255, 1, 2, 3, 4}, true, 8, 1},
        {"custom, last byte a flag", {4, 2, 1, 255, 4, 2}, {255, 1, 2, 3, 4, 255}, false, 6, 0},
        {"custom, two flags: the second is a pixel", {4, 1, 1, 255, 4, 1}, {255, 255, 1, 2, 3, 9}, true, 5, 0},
        {"custom, flag 0", {4, 1, 1, 0, 4, 1}, {0, 1, 0, 2, 3, 4, 5}, true, 7, 1},
        {"custom, flag 256 is never met", {4, 1, 1, 256, 4, 1}, {255, 1, 2, 3, 4}, true, 4, 0},
        {"scale 0 reads the bytes all the same", {4, 2, 1, 255, 1, 1}, {255, 1, 2, 3, 255, 5, 6, 7, 8, 9}, true, 9, 1},
        {"scale 4", {2, 2, 0, 255, 8, 8}, Count(5), true, 4, 0},
        {"empty buffer", {4, 2, 0, 255, 4, 2}, {}, false, 0, 0},
        {"M = 0: no pass", {0, 2, 0, 255, 4, 2}, Count(5), false, 0, 0},
        {"negative N: nothing to wait for", {4, -2, 0, 255, 4, 2}, Count(5), true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridSink sink(8, 8);
        // The empty case passes a length of 0 with a pointer that may be null, so the length alone
        // must decide that nothing is read.
        const PassExtent extent = drawPass(c.settings, c.data.data(), c.data.size(), sink);
        EXPECT_EQ(extent.complete, c.complete);
        EXPECT_EQ(extent.bytesUsed, c.used);
        EXPECT_EQ(extent.flagResyncs, c.resyncs);
    }
}

// The pass without request and shown mark draws what rasterisePass draws; its
// report agrees with the literal steps; and a complete pass over exactly the
// bytes it used is complete too, with the same picture, while one byte fewer
// leaves it waiting. That is what lets a recorder cut frames from a stream.
TEST(Rasteriser, RandomPassesReportTheLiteralExtent)
{
    Random rnd(20250301);
    for (int iteration = 0; iteration < 4000; ++iteration) {
        const int w = static_cast<int>(rnd.in(1, 16));
        const int h = static_cast<int>(rnd.in(1, 16));
        RasterSettings settings{};
        settings.cols = static_cast<int32_t>(rnd.in(-1, 9));
        settings.rows = static_cast<int32_t>(rnd.in(-1, 6));
        settings.protocol = static_cast<Protocol>(rnd.oneIn(4) ? 0 : 1);
        const int32_t flags[] = {255, 0, static_cast<int32_t>(rnd.in(0, 255)), 256};
        settings.flag = flags[rnd.in(0, 3)];
        // Taking the side from the frame itself gives a quotient of 1. Random sides alone would
        // often be smaller than M or N and give scale 0, where the pictures are blank and prove
        // little.
        settings.picWidth = rnd.oneIn(3) ? settings.cols : w;
        settings.picHeight = rnd.oneIn(3) ? settings.rows : h;
        std::vector<uint8_t> data(rnd.in(0, 80));
        const int flagShare = static_cast<int>(rnd.in(2, 10));
        for (auto& b : data)
            b = static_cast<uint8_t>(rnd.oneIn(flagShare) ? settings.flag : rnd.in(0, 255));
        const std::string where = "iteration " + std::to_string(iteration);

        GridSink oracle(w, h), viewer(w, h), pass(w, h);
        int32_t request = 1, shown = 0;
        const test::LiteralExtent literal = test::LiteralPass(settings, data, &request, shown, oracle);
        // LiteralPass has used up the request, so it is set again for rasterisePass. drawPass
        // takes none.
        request = 1;
        const bool viewerComplete = rasterisePass(settings, data, &request, shown, viewer);
        const PassExtent extent = drawPass(settings, data.data(), data.size(), pass);
        ASSERT_TRUE(pass.grid == oracle.grid) << where;
        ASSERT_TRUE(viewer.grid == oracle.grid) << where;
        // The two reports are compared only where they mean the same. At scale 0 rasterisePass is
        // complete after one byte, as nothing will ever show, while drawPass goes on reading to
        // the end of the frame so that its byte count stays right.
        if (!data.empty() && settings.cols != 0 && settings.rows != 0
            && scaleFactor(settings.picWidth, settings.picHeight, settings.cols, settings.rows) != 0) {
            EXPECT_EQ(viewerComplete, extent.complete) << where;
        }
        EXPECT_EQ(extent.complete, literal.complete) << where;
        EXPECT_EQ(static_cast<int64_t>(extent.bytesUsed), literal.next) << where;
        EXPECT_EQ(extent.flagResyncs, literal.resyncs) << where;
        // A negative N is complete with 0 bytes used. There is no frame to cut then, and
        // used.size() - 1 below would wrap to the largest size_t.
        if (!extent.complete || extent.bytesUsed == 0)
            continue;

        const std::vector<uint8_t> used(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(extent.bytesUsed));
        GridSink exact(w, h);
        const PassExtent again = drawPass(settings, used.data(), used.size(), exact);
        EXPECT_TRUE(again.complete) << where;
        EXPECT_EQ(again.bytesUsed, used.size()) << where;
        EXPECT_TRUE(exact.grid == pass.grid) << where;
        // Completeness must arrive with the last used byte and not before, or a frame cut at
        // bytesUsed would carry a byte too many.
        GridSink shorter(w, h);
        EXPECT_FALSE(drawPass(settings, used.data(), used.size() - 1, shorter).complete) << where;
    }
}

// Custom protocol with every row M/2 + 1 bytes long: each flag begins a new
// row, so the rows run far below N until the buffer ends. M = 3 and N = 1 in
// a 765 x 255 area give s = 255; past 16843009 rows, r x s no longer fits in
// 32 bits and a wrapped origin would land back inside the area.
TEST(Rasteriser, ShortRowsRunOnLinearlyWithoutWrapping)
{
    // Row 16843009 starts at 2^32 - 1, the last origin that fits in 32 unsigned bits. Row 16843010
    // starts at 4294967550, which would wrap to 254, the bottom line of the area. The count goes
    // 90 rows past the last one that fits.
    constexpr std::size_t kRows = 16843100;
    Pass p;
    p.settings = {3, 1, kProtocolCustom, 255, 765, 255};
    p.data.reserve(kRows * 3);
    // Two pixels leave the column at 2, past M / 2 = 1, so the next flag moves down a row instead
    // of restarting. Only row 0 has the values 10 and 20; a 30 or 40 in the picture would betray a
    // lower row that wrapped back into the area.
    for (std::size_t r = 0; r < kRows; ++r) {
        const bool top = r == 0;
        p.data.insert(p.data.end(), {255, uint8_t(top ? 10 : 30), uint8_t(top ? 20 : 40)});
    }

    // The work the pass hands out: calls and blocks, each bounded by the bytes.
    struct Counter : PixelSink {
        std::size_t calls = 0, blocks = 0;
        int64_t lastY = -1;
        bool rowsDescend = true;
        // Blocks must arrive in runs through FillBlockRow. Falling back to single pixels would
        // cost 255 x 255 calls for each of some 33 million blocks.
        void SetPixel(int32_t, int32_t, uint8_t) override { ADD_FAILURE() << "pixel by pixel"; }
        void FillBlock(int64_t, int64_t, uint8_t, uint8_t) override { ADD_FAILURE() << "block"; }
        void FillBlockRow(int64_t, int64_t y, uint8_t, const uint8_t*, std::size_t count) override
        {
            ++calls;
            blocks += count;
            // Origins may repeat when a row comes in several runs but must not go back, which is
            // how a wrapped y would appear here.
            rowsDescend = rowsDescend && y >= lastY;
            lastY = y;
        }
    } counter;
    p.run(counter);
    EXPECT_LE(counter.calls, p.data.size());
    EXPECT_EQ(counter.blocks, 2 * kRows);  // every pixel byte, none of the flags
    EXPECT_TRUE(counter.rowsDescend);
    // 16843099 x 255 is 4294990245, more than 32 bits hold, so this passes only if y stays 64 bits
    // wide all the way to the sink.
    EXPECT_EQ(counter.lastY, static_cast<int64_t>(kRows - 1) * 255);
    EXPECT_EQ(p.shown, 1);
    EXPECT_EQ(p.request, 0);

    // The same stream again, now into real pixel memory, where the sink itself has to drop the
    // rows below the area without wrapping their origins.
    p.request = 1;
    Image image(765, 255);
    Rgb32Sink sink = image.sink();
    p.run(sink);
    // Only row 0 lies inside the area. Its third block stays blank, since each row has just two
    // pixels.
    Grid expected(765, 255);
    expected.block(0, 0, 255, 10);
    expected.block(1, 0, 255, 20);
    EXPECT_TRUE(image.grid() == expected);
}

}  // namespace
}  // namespace varnock::core
