/*
 * Makes the bytes of each simulated frame. A pattern is drawn as grey pixels or as a picture,
 * pixelBytes turns a picture into the chosen pixel format, and encodeFrame lays out the rows with
 * their flags. FrameSource runs these steps and keeps the result in m_frame, so a picture that
 * never changes is encoded once.
 */
#include "tools/sim/frames.h"

#include "core/pixel_encode.h"

#include <algorithm>
#include <iterator>

namespace varnock::sim {
namespace {

// Left to right from 0 to 255.
uint8_t ramp(uint64_t x, int cols)
{
    // With 160 columns, x = 80 gives 80 * 255 / 159 = 128 and x = 159 gives 255. A single column
    // would divide by zero, so it is 0.
    return cols > 1 ? static_cast<uint8_t>(x * 255 / static_cast<uint64_t>(cols - 1)) : 0;
}

// Advances the caller's state and returns it scrambled, so equal starting states give equal
// sequences.
uint64_t splitMix(uint64_t& state)
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Rows that are all alike are built once and copied: at full speed the
// simulator would otherwise spend a core on a division per pixel.
void repeatFirstRow(std::vector<uint8_t>& pixels, uint64_t m)
{
    // m must be above 0 and divide the size exactly, or row would step past the end without
    // meeting it.
    for (auto row = pixels.begin() + static_cast<std::ptrdiff_t>(m); row != pixels.end();
         row += static_cast<std::ptrdiff_t>(m))
        std::copy_n(pixels.begin(), m, row);
}

// A pixel equal to the flag would restart its row at the receiver: bars and
// checker would never make a whole frame.
uint8_t pixelOffTheFlag(uint8_t pixel, uint8_t flag)
{
    if (pixel != flag)
        return pixel;
    // One level down is barely visible; 0 has nothing below it and becomes 1.
    return flag == 0 ? 1 : static_cast<uint8_t>(flag - 1);
}

}  // namespace

std::vector<uint8_t> patternPixels(Pattern pattern, int cols, int rows, uint64_t frameIndex)
{
    const uint64_t m = static_cast<uint64_t>(std::max(cols, 0));
    const uint64_t n = static_cast<uint64_t>(std::max(rows, 0));
    std::vector<uint8_t> pixels(m * n);
    // Also keeps the divisions by m below from dividing by zero.
    if (pixels.empty())
        return pixels;

    switch (pattern) {
    case Pattern::Gradient:
        for (uint64_t x = 0; x < m; ++x)
            pixels[x] = ramp(x, cols);
        repeatFirstRow(pixels, m);
        break;
    // With 160 columns, x = 45 lies in bar 45 * 8 / 160 = 2, whose level is 255 - 2 * 255 / 7 =
    // 183.
    case Pattern::Bars:
        // Eight vertical bars from white down to black.
        for (uint64_t x = 0; x < m; ++x)
            pixels[x] = static_cast<uint8_t>(255 - (x * 8 / m) * 255 / 7);
        repeatFirstRow(pixels, m);
        break;
    case Pattern::Checker: {
        // About eight squares along the shorter side; the top left one black.
        const uint64_t side = std::max<uint64_t>(1, std::min(m, n) / 8);
        // At 160 x 120 a square is 15 pixels wide: (15, 0) is white, (15, 15) black again. The
        // minimum of 1 covers pictures under eight pixels high or wide.
        for (uint64_t y = 0; y < n; ++y)
            for (uint64_t x = 0; x < m; ++x)
                pixels[y * m + x] = ((x / side + y / side) % 2) ? 255 : 0;
        break;
    }
    case Pattern::Noise: {
        // Seeded by the frame number, so the same index repeats the same noise. Each 64-bit draw
        // serves eight pixels, lowest byte first.
        uint64_t state = frameIndex;
        uint64_t bits = 0;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            if (i % 8 == 0)
                bits = splitMix(state);
            pixels[i] = static_cast<uint8_t>(bits >> (8 * (i % 8)));
        }
        break;
    }
    case Pattern::Moving: {
        // The gradient scrolled left by a sixteenth of the width each frame.
        const uint64_t step = std::max<uint64_t>(1, m / 16);
        // Reducing frameIndex first keeps the product small without changing the result. With 160
        // columns the step is 10, so frame 17 is shifted by 170 % 160 = 10.
        const uint64_t shift = (frameIndex % m) * step % m;
        for (uint64_t x = 0; x < m; ++x)
            pixels[x] = ramp((x + shift) % m, cols);
        repeatFirstRow(pixels, m);
        break;
    }
    }
    return pixels;
}

std::vector<uint8_t> encodeFrame(const std::vector<uint8_t>& payload, const common::FrameFormat& frame)
{
    const std::size_t m = static_cast<std::size_t>(frame.rowBytes());
    const std::size_t n = static_cast<std::size_t>(std::max(frame.rows, 0));
    std::vector<uint8_t> out;
    // A short payload gives an empty frame, never a partial one; surplus bytes are ignored.
    if (payload.size() < m * n)
        return out;
    const bool custom = frame.custom();
    const auto flag = static_cast<uint8_t>(frame.flag);
    // Only one-byte pixels are moved off the flag; wider ones are copied as they are.
    const bool offTheFlag = custom && frame.bytesPerPixel() == 1;
    out.reserve(static_cast<std::size_t>(frame.wireSize()));
    // In a custom frame the flag precedes each row, so two rows of 4 bytes make 10 bytes.
    for (std::size_t y = 0; y < n; ++y) {
        const auto row = payload.begin() + static_cast<std::ptrdiff_t>(y * m);
        if (custom)
            out.push_back(flag);
        if (offTheFlag)
            std::transform(row, row + static_cast<std::ptrdiff_t>(m), std::back_inserter(out),
                           [flag](uint8_t pixel) { return pixelOffTheFlag(pixel, flag); });
        else
            out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(m));
    }
    return out;
}

core::Picture patternPicture(Pattern pattern, const common::FrameFormat& frame, uint64_t frameIndex)
{
    const core::PixelFormatInfo& info = core::pixelFormatInfo(frame.pixels);
    const int32_t cols = std::max(frame.cols, 0), rows = std::max(frame.rows, 0);
    core::Picture picture;
    const std::vector<uint8_t> grey = patternPixels(pattern, cols, rows, frameIndex);
    if (info.kind == core::PictureKind::Grey16) {
        picture.reset(core::PictureKind::Grey16, cols, rows, frame.deepMax());
        const uint64_t max = picture.maxLevel;
        // The deep gradient runs through the whole picture, not along each row: 2 x 2 pixels with
        // a maximum of 1023 get 0, 341, 682 and 1023. Counting at least two pixels keeps last from
        // being 0. Other patterns scale their grey level, 255 becoming the maximum.
        const uint64_t last = std::max<uint64_t>(picture.pixelCount(), 2) - 1;
        for (std::size_t i = 0; i < picture.levels.size(); ++i)
            picture.levels[i] = static_cast<uint16_t>(pattern == Pattern::Gradient ? i * max / last
                                                                                   : grey[i] * max / 255);
        return picture;
    }
    // Mosaic formats go on to the colour picture below, which encodePixels then converts.
    if (info.kind == core::PictureKind::Grey8 && !info.mosaic) {
        picture.reset(core::PictureKind::Grey8, cols, rows);
        picture.bytes = grey;
        return picture;
    }
    picture.reset(core::PictureKind::Rgb, cols, rows);
    static const uint8_t kBars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                        {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
    const std::size_t m = static_cast<std::size_t>(cols);
    for (std::size_t i = 0; i < grey.size(); ++i) {
        uint8_t* px = &picture.bytes[3 * i];
        if (pattern == Pattern::Bars) {
            // i % m is the column, so all rows show the same bars; column 45 of 160 takes entry 2.
            const uint8_t* bar = kBars[(i % m) * 8 / m];
            std::copy(bar, bar + 3, px);
        } else {
            std::fill(px, px + 3, grey[i]);
        }
    }
    return picture;
}

std::vector<uint8_t> pixelBytes(const common::FrameFormat& frame, const core::Picture& picture)
{
    if (frame.pixels == core::PixelFormat::Grey8 && picture.kind == core::PictureKind::Grey8)
        return picture.bytes;
    return core::encodePixels(frame, picture);
}

// An image without pixels becomes an empty vector, which makes the source draw the pattern
// instead.
FrameSource::FrameSource(const SimOptions& options, core::Picture image)
    : FrameSource(options, image.pixelCount() == 0 ? std::vector<uint8_t>() : pixelBytes(options.frame(), image))
{
}

// m_changes has to be declared before m_pixels: members are initialised in declaration order, and
// it must test imagePixels before the move empties it.
FrameSource::FrameSource(const SimOptions& options, std::vector<uint8_t> imagePixels)
    : m_options(options)
    , m_changes(imagePixels.empty()
                && (options.pattern == Pattern::Noise || options.pattern == Pattern::Moving))
    , m_pixels(std::move(imagePixels))
{
}

// The reference is to m_frame, so a later call may overwrite what it shows.
const std::vector<uint8_t>& FrameSource::frame(uint64_t index)
{
    // For an image or a still pattern, index makes no difference after the first call.
    if (m_encoded && !m_changes)
        return m_frame;
    const auto& o = m_options;
    // Grey8 patterns are already in wire form and skip the picture.
    if (m_pixels.empty() || m_changes)
        m_frame = encodeFrame(o.pixels == core::PixelFormat::Grey8
                                  ? patternPixels(o.pattern, o.cols, o.rows, index)
                                  : pixelBytes(o.frame(), patternPicture(o.pattern, o.frame(), index)),
                              o.frame());
    else
        m_frame = encodeFrame(m_pixels, o.frame());
    m_encoded = true;
    return m_frame;
}

}  // namespace varnock::sim
