// Every pixel format end to end: the real varnock-sim sends its picture on a
// pseudo-terminal in that format, the real varnock-capture records it, and
// the files hold the simulator's own picture.
#include "tests/driver/child_process.h"
#include "tests/driver/sim_child.h"
#include "tools/sim/frames.h"
#include "core/pixel_decode.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>

namespace varnock::capture {
namespace {

using driver::ChildProcess;
using Bytes = std::vector<uint8_t>;

// The picture the recorder should write: what the simulator's bytes for
// frame 0 mean, flags taken out (the simulator keeps one-byte pixels off the
// flag, so this is not always the pattern itself).
core::Picture sentPicture(const sim::SimOptions& o)
{
    const Bytes wire = sim::encodeFrame(sim::pixelBytes(o.frame(), sim::patternPicture(o.pattern, o.frame(), 0)),
                                        o.frame());
    Bytes payload;
    const std::size_t row = static_cast<std::size_t>(o.rowBytes());
    for (std::size_t at = o.custom() ? 1 : 0; at < wire.size(); at += row + (o.custom() ? 1 : 0))
        payload.insert(payload.end(), wire.begin() + static_cast<std::ptrdiff_t>(at),
                       wire.begin() + static_cast<std::ptrdiff_t>(at + row));
    core::Picture picture;
    core::decodePixels(o.frame(), payload.data(), picture);
    return picture;
}

// The file's pixels in the picture's own terms: grey bytes, deep levels
// (16-bit PNG spread over 0..65535, back to 0..max) or RGB.
core::Picture readPng(const QString& path, const core::Picture& like)
{
    QImage image(path);
    core::Picture p;
    p.reset(like.kind, image.width(), image.height(), like.maxLevel);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const std::size_t i = static_cast<std::size_t>(y * image.width() + x);
            if (like.kind == core::PictureKind::Grey16) {
                EXPECT_EQ(image.format(), QImage::Format_Grayscale16);
                const uint32_t wide = reinterpret_cast<const uint16_t*>(image.constScanLine(y))[x];
                p.levels[i] = static_cast<uint16_t>((wide * like.maxLevel + 32767) / 65535);
            } else if (like.kind == core::PictureKind::Grey8) {
                p.bytes[i] = static_cast<uint8_t>(qGray(image.pixel(x, y)));
            } else {
                const QRgb c = image.pixel(x, y);
                p.bytes[3 * i] = static_cast<uint8_t>(qRed(c));
                p.bytes[3 * i + 1] = static_cast<uint8_t>(qGreen(c));
                p.bytes[3 * i + 2] = static_cast<uint8_t>(qBlue(c));
            }
        }
    }
    return p;
}

// Largest difference of one channel between two pictures of a kind and size.
int largestDifference(const core::Picture& a, const core::Picture& b)
{
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    if (a.width != b.width || a.height != b.height)
        return 1 << 20;
    int worst = 0;
    for (std::size_t i = 0; i < a.levels.size(); ++i)
        worst = std::max(worst, std::abs(a.levels[i] - b.levels[i]));
    for (std::size_t i = 0; i < a.bytes.size(); ++i)
        worst = std::max(worst, std::abs(a.bytes[i] - b.bytes[i]));
    return worst;
}

TEST(CapturePixels, EveryFormatComesBackAsTheSimulatorsPicture)
{
    std::size_t count = 0;
    const core::PixelFormatInfo* formats = core::pixelFormatTable(&count);
    for (std::size_t f = 0; f < count; ++f) {
        for (const bool custom : {false, true}) {
            const core::PixelFormatInfo& info = formats[f];
            // Bars for colour (edges on even columns, so YUV pairs are one
            // colour), the ramp over every bit for 16-bit grey.
            sim::SimOptions o;
            o.cols = 32;
            o.rows = 6;
            o.pixels = info.format;
            o.bits = 12;
            o.protocol = custom ? core::Protocol::Custom : core::Protocol::Default;
            o.pattern = info.kind == core::PictureKind::Grey16 ? sim::Pattern::Gradient : sim::Pattern::Bars;
            SCOPED_TRACE(std::string(info.word) + (custom ? " custom" : " default"));

            const core::Picture sent = sentPicture(o);
            const core::Picture own = sim::patternPicture(o.pattern, o.frame(), 0);
            if (!info.mosaic && !(custom && info.bytesPerPixel == 1)) {
                // YUV 4:2:2 within 2 levels; the others lose nothing.
                EXPECT_LE(largestDifference(sent, own), info.evenCols ? 2 : 0) << "the format's own loss";
            }

            const QStringList frame{"--cols", "32", "--rows", "6", "--pixels", info.word, "--bits", "12",
                                    "--protocol", custom ? "custom" : "default"};
            QTemporaryDir dir;
            ChildProcess sim(driver::SimChild::program(),
                             QStringList{"--max", "--frames", "3", "--pattern",
                                         o.pattern == sim::Pattern::Bars ? "bars" : "gradient"}
                                 + frame);
            const QString path = sim.firstLine();
            ASSERT_FALSE(path.isEmpty());
            ChildProcess capture(QStringLiteral(VARNOCK_CAPTURE_PATH),
                                 QStringList{"--device", path, "--out", dir.path(), "--frames", "3"} + frame);
            ASSERT_EQ(capture.finish(), 0) << capture.errors().toStdString();
            const QString summary = capture.errors();
            EXPECT_TRUE(summary.contains(QStringLiteral("3 frames, "))) << summary.toStdString();
            EXPECT_TRUE(summary.contains(QStringLiteral(" 0 rows resynchronised"))) << summary.toStdString();
            for (int n = 1; n <= 3; ++n) {
                const QString file = dir.filePath(QStringLiteral("frame-%1.png").arg(n, 6, 10, QLatin1Char('0')));
                ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
                EXPECT_EQ(largestDifference(readPng(file, sent), sent), 0) << "frame " << n;
            }
        }
    }
}

}  // namespace
}  // namespace varnock::capture
