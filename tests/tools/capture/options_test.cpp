#include "tools/capture/options.h"

#include <gtest/gtest.h>

#include <functional>

namespace varnock::capture {
namespace {

std::string joined(const std::vector<std::string>& args)
{
    std::string line;
    for (const auto& a : args)
        line += "[" + a + "] ";
    return line;
}

TEST(CaptureOptions, DefaultsAreTheViewers)
{
    const auto result = parseCaptureOptions({"--device", "/dev/ttyUSB0"});
    ASSERT_TRUE(std::holds_alternative<CaptureOptions>(result));
    const CaptureOptions& o = std::get<CaptureOptions>(result);
    EXPECT_EQ(o.port, 0);
    EXPECT_EQ(o.device, "/dev/ttyUSB0");
    EXPECT_EQ(o.baud, 115200u);
    EXPECT_EQ(o.cols, 160);
    EXPECT_EQ(o.rows, 120);
    EXPECT_EQ(o.protocol, Protocol::Default);
    EXPECT_EQ(o.flag, 255);
    EXPECT_EQ(o.outDir, ".");
    EXPECT_EQ(o.format, Format::Png);
    EXPECT_TRUE(o.raw.empty());
    EXPECT_FALSE(o.frames.has_value());
    EXPECT_EQ(o.seconds, 0u);
    EXPECT_FALSE(o.help);
    EXPECT_FALSE(o.version);
    EXPECT_TRUE(o.writesFrames());
}

TEST(CaptureOptions, EachOptionSetsItsField)
{
    const struct {
        std::vector<std::string> args;  // after "--device /dev/x" unless they name the line themselves
        std::function<void(CaptureOptions&)> expect;  // turns the defaults into the expected options
    } cases[] = {
        {{"--port", "com3"}, [](CaptureOptions& o) { o.device.clear(); o.port = 3; }},
        {{"--port=COM15"}, [](CaptureOptions& o) { o.device.clear(); o.port = 15; }},
        {{"--device=/dev/ttyACM0"}, [](CaptureOptions& o) { o.device = "/dev/ttyACM0"; }},
        {{"--baud", "192000"}, [](CaptureOptions& o) { o.baud = 192000; }},
        {{"--baud", "50"}, [](CaptureOptions& o) { o.baud = 50; }},
        {{"--baud", "4000000"}, [](CaptureOptions& o) { o.baud = 4000000; }},
        {{"--cols", "1", "--rows", "65535"}, [](CaptureOptions& o) { o.cols = 1; o.rows = 65535; }},
        {{"--protocol", "custom"}, [](CaptureOptions& o) { o.protocol = Protocol::Custom; }},
        {{"--protocol=custom", "--protocol", "default"}, [](CaptureOptions&) {}},
        {{"--flag", "0"}, [](CaptureOptions& o) { o.flag = 0; }},
        {{"--out", "frames dir"}, [](CaptureOptions& o) { o.outDir = "frames dir"; }},
        {{"--out=--raw"}, [](CaptureOptions& o) { o.outDir = "--raw"; }},
        {{"--format", "bmp"}, [](CaptureOptions& o) { o.format = Format::Bmp; }},
        {{"--format", "pgm"}, [](CaptureOptions& o) { o.format = Format::Pgm; }},
        {{"--format", "png"}, [](CaptureOptions&) {}},
        {{"--raw", "rec.bin"}, [](CaptureOptions& o) { o.raw = "rec.bin"; }},
        {{"--frames", "7"}, [](CaptureOptions& o) { o.frames = 7; }},
        {{"--frames", "18446744073709551615"}, [](CaptureOptions& o) { o.frames = UINT64_MAX; }},
        {{"--frames", "0", "--raw", "rec.bin"}, [](CaptureOptions& o) { o.frames = 0; o.raw = "rec.bin"; }},
        {{"--seconds", "1"}, [](CaptureOptions& o) { o.seconds = 1; }},
        {{"--seconds", "2678400"}, [](CaptureOptions& o) { o.seconds = 2678400; }},
        {{"--cols", "5", "--cols", "7"}, [](CaptureOptions& o) { o.cols = 7; }},
        // Help and version answer whatever else is there.
        {{"--cols", "0", "--bogus", "--help"}, [](CaptureOptions& o) { o = {}; o.help = true; }},
        {{"-h"}, [](CaptureOptions& o) { o = {}; o.help = true; }},
        {{"--version", "--port"}, [](CaptureOptions& o) { o = {}; o.version = true; }},
    };
    for (const auto& c : cases) {
        const bool namesLine = !c.args.empty() && (c.args[0].rfind("--port", 0) == 0 || c.args[0].rfind("--device", 0) == 0);
        std::vector<std::string> args = namesLine ? std::vector<std::string>{} : std::vector<std::string>{"--device", "/dev/x"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(joined(args));
        CaptureOptions expected;
        expected.device = "/dev/x";
        c.expect(expected);
        const auto result = parseCaptureOptions(args);
        ASSERT_TRUE(std::holds_alternative<CaptureOptions>(result)) << std::get<std::string>(result);
        EXPECT_TRUE(std::get<CaptureOptions>(result) == expected);
    }
}

TEST(CaptureOptions, BadOptionsAreRefusedWithAMessage)
{
    // COM15 where the port map names the devices; Windows takes every number it gives.
    const std::string top = "COM" + std::to_string(common::highestPortName());
    const std::string aboveTop = "com" + std::to_string(common::highestPortName() + 1);
    const struct {
        std::vector<std::string> args;
        std::string message;  // part of the error text
    } cases[] = {
        {{}, "say where to read: --port COMn or --device PATH"},
        {{"--cols", "8"}, "say where to read"},
        {{"--port", "com1", "--device", "/dev/x"}, "--port and --device exclude each other"},
        {{"--port", "com0"}, "--port wants COM1 to " + top + ", not \"com0\""},
        {{"--port", aboveTop}, "--port wants COM1 to " + top},
        {{"--port", "com03"}, "--port wants COM1 to " + top},
        {{"--port", "/dev/ttyUSB0"}, "--port wants COM1 to " + top},
        {{"--port", "3"}, "--port wants COM1 to " + top},
        {{"--device="}, "--device wants a device path"},
        {{"--device"}, "--device wants a value"},
        {{"--device", "--baud", "9600"}, "--device wants a value"},
        {{"--device", "/dev/x", "--bogus"}, "unknown option \"--bogus\""},
        {{"--device", "/dev/x", "-x"}, "unknown option \"-x\""},
        {{"--device", "/dev/x", "frames"}, "unexpected argument \"frames\""},
        {{"--device", "/dev/x", "--baud", "49"}, "--baud wants a whole number from 50 to 4000000, not \"49\""},
        {{"--device", "/dev/x", "--baud", "115200.0"}, "--baud wants a whole number"},
        {{"--device", "/dev/x", "--cols", "0"}, "--cols wants a whole number from 1 to 65535, not \"0\""},
        {{"--device", "/dev/x", "--rows", "65536"}, "--rows wants a whole number from 1 to 65535"},
        {{"--device", "/dev/x", "--rows", "-3"}, "not \"-3\""},
        {{"--device", "/dev/x", "--cols", " 8"}, "not \" 8\""},
        {{"--device", "/dev/x", "--cols", "+8"}, "not \"+8\""},
        {{"--device", "/dev/x", "--cols", "99999999999999999999999"}, "--cols wants a whole number"},
        {{"--device", "/dev/x", "--protocol", "Custom"}, "--protocol is default or custom, not \"Custom\""},
        {{"--device", "/dev/x", "--flag", "256"}, "--flag wants a whole number from 0 to 255"},
        {{"--device", "/dev/x", "--format", "jpg"}, "--format is png, bmp or pgm, not \"jpg\""},
        {{"--device", "/dev/x", "--out="}, "--out wants a folder"},
        {{"--device", "/dev/x", "--raw="}, "--raw wants a file name"},
        {{"--device", "/dev/x", "--frames", "-1"}, "--frames wants a whole number"},
        {{"--device", "/dev/x", "--frames", "18446744073709551616"}, "--frames wants a whole number"},
        {{"--device", "/dev/x", "--seconds", "0"}, "--seconds wants a whole number from 1 to 2678400"},
        {{"--device", "/dev/x", "--seconds", "1.5"}, "--seconds wants a whole number"},
        {{"--device", "/dev/x", "--help=1"}, "--help takes no value"},
        {{"--device", "/dev/x", "--frames", "0"}, "--frames 0 writes no frame files; it needs --raw FILE"},
        {{"--device", "/dev/x", "--frames", "0", "--raw", "r", "--out", "d"},
         "--out and --format do not go with it"},
        {{"--device", "/dev/x", "--frames", "0", "--raw", "r", "--format", "pgm"},
         "--out and --format do not go with it"},
        {{"--device", "/dev/x", "--cols", "65535", "--rows", "65535"}, "a frame of 65535 x 65535 is larger than 64 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const auto result = parseCaptureOptions(c.args);
        ASSERT_TRUE(std::holds_alternative<std::string>(result));
        EXPECT_NE(std::get<std::string>(result).find(c.message), std::string::npos) << std::get<std::string>(result);
    }
}

// The pixel format and its pictures: each bad value is one line naming its
// option; the good ones land in their fields.
TEST(CaptureOptions, PixelFormatsAndColourMaps)
{
    const auto parse = [](std::vector<std::string> more) {
        more.insert(more.begin(), {"--device", "/dev/x"});
        return parseCaptureOptions(more);
    };
    const struct {
        std::vector<std::string> args;
        const char* message;
    } refused[] = {
        {{"--pixels", "rgb565"}, "--pixels is one of grey8, grey16le"},
        {{"--pixels", "RGB888"}, "--pixels is one of"},
        {{"--bits", "8"}, "--bits wants a whole number from 9 to 16, not \"8\""},
        {{"--bits", "17"}, "--bits wants a whole number from 9 to 16"},
        {{"--pixels", "yuyv", "--cols", "161"}, "--pixels yuyv sends pixels in pairs; --cols 161 is odd"},
        {{"--pixels", "uyvy", "--cols", "3"}, "--cols 3 is odd"},
        {{"--colormap", "jet"}, "--colormap is one of grey, inferno, viridis, iron, not \"jet\""},
        {{"--pixels", "rgb888", "--colormap", "iron"}, "--colormap is for single-channel pixels"},
        {{"--range", "auto"}, "--range goes with --colormap"},
        {{"--colormap", "iron", "--range", "9:9"}, "--range is auto or LO:HI with whole numbers LO < HI"},
        {{"--colormap", "iron", "--range", "10:2"}, "--range is auto or LO:HI"},
        {{"--colormap", "iron", "--range", "1:"}, "--range is auto or LO:HI"},
        {{"--colormap", "iron", "--range", "-1:5"}, "--range is auto or LO:HI"},
        {{"--colormap", "iron", "--range", "0:256"}, "reaches past the pixels' largest level"},
        {{"--pixels", "grey16le", "--bits", "12", "--colormap", "iron", "--range", "0:4096"}, "reaches past"},
        {{"--pixels", "rgb565le", "--format", "pgm"}, "--format pgm writes grey"},
        {{"--pixels", "rgb888", "--cols", "4096", "--rows", "8192"}, "larger than 64 MiB"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(joined(c.args));
        const auto result = parse(c.args);
        ASSERT_TRUE(std::holds_alternative<std::string>(result));
        const std::string& message = std::get<std::string>(result);
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
    }

    const auto ok = [&](std::vector<std::string> more) {
        const auto result = parse(std::move(more));
        EXPECT_TRUE(std::holds_alternative<CaptureOptions>(result)) << std::get<std::string>(result);
        return std::holds_alternative<CaptureOptions>(result) ? std::get<CaptureOptions>(result) : CaptureOptions{};
    };
    EXPECT_EQ(ok({}).pixels, core::PixelFormat::Grey8);
    const CaptureOptions deep = ok({"--pixels", "grey16be", "--bits", "12", "--colormap", "iron", "--range", "100:4095"});
    EXPECT_EQ(deep.pixels, core::PixelFormat::Grey16Be);
    EXPECT_EQ(deep.bits, 12);
    EXPECT_EQ(deep.colormap, core::Colormap::Iron);
    ASSERT_TRUE(deep.range);
    EXPECT_EQ(deep.range->lo, 100u);
    EXPECT_EQ(deep.range->hi, 4095u);
    EXPECT_TRUE(ok({"--colormap", "viridis", "--range", "auto"}).range->automatic);
    EXPECT_EQ(ok({"--pixels", "bayer-gbrg", "--format", "pnm"}).format, Format::Ppm) << "colour goes to PPM";
    EXPECT_EQ(ok({"--pixels", "grey16le", "--format", "pnm"}).format, Format::Pgm) << "grey stays PGM";
    EXPECT_EQ(ok({"--colormap", "inferno", "--format", "pnm"}).format, Format::Ppm) << "false colour is colour";
    EXPECT_EQ(ok({"--colormap", "grey", "--format", "pnm"}).format, Format::Pgm);
    EXPECT_EQ(ok({"--pixels", "yuyv", "--cols", "2"}).cols, 2);
    EXPECT_EQ(ok({"--pixels", "rgb888", "--cols", "4096", "--rows", "5461"}).wireSize(), 4096u * 3 * 5461);
    for (const char* word : {"grey16le", "rgb565be", "bgr888", "uyvy", "bayer-rggb", "inferno", "iron"})
        EXPECT_NE(captureUsage().find(word), std::string::npos) << word;
}

TEST(CaptureOptions, DetectTakesTheLineOrARecordingAndNoFrameOptions)
{
    const struct {
        std::vector<std::string> args;
        std::function<void(CaptureOptions&)> expect;  // from the defaults, with detect and 10 s
    } accepted[] = {
        {{"--detect", "--port", "COM2"}, [](CaptureOptions& o) { o.port = 2; }},
        {{"--device", "/dev/x", "--detect", "--seconds", "3", "--baud", "921600"},
         [](CaptureOptions& o) { o.device = "/dev/x"; o.seconds = 3; o.baud = 921600; }},
        {{"--detect", "--device", "/dev/x", "--raw", "r.bin"},
         [](CaptureOptions& o) { o.device = "/dev/x"; o.raw = "r.bin"; }},
        {{"--detect", "--replay", "r.bin"}, [](CaptureOptions& o) { o.replay = "r.bin"; }},
    };
    for (const auto& c : accepted) {
        SCOPED_TRACE(joined(c.args));
        CaptureOptions expected;
        expected.detect = true;
        expected.seconds = kDetectSeconds;
        c.expect(expected);
        const auto result = parseCaptureOptions(c.args);
        ASSERT_TRUE(std::holds_alternative<CaptureOptions>(result)) << std::get<std::string>(result);
        EXPECT_TRUE(std::get<CaptureOptions>(result) == expected);
        EXPECT_FALSE(std::get<CaptureOptions>(result).writesFrames());
    }

    const struct {
        std::vector<std::string> args;
        const char* message;
    } refused[] = {
        {{"--detect"}, "say what to examine: --port COMn, --device PATH or --replay FILE"},
        {{"--detect", "--device", "/dev/x", "--cols", "8"}, "--detect finds the frame itself: --cols does not go with it"},
        {{"--rows=8", "--detect", "--device", "/dev/x"}, "--rows does not go with it"},
        {{"--detect", "--device", "/dev/x", "--protocol", "custom"}, "--protocol does not go with it"},
        {{"--detect", "--device", "/dev/x", "--flag", "7"}, "--flag does not go with it"},
        {{"--detect", "--device", "/dev/x", "--out", "d"}, "--out does not go with it"},
        {{"--detect", "--device", "/dev/x", "--format", "pgm"}, "--format does not go with it"},
        {{"--detect", "--device", "/dev/x", "--frames", "0", "--raw", "r"}, "--frames does not go with it"},
        {{"--detect", "--device", "/dev/x", "--pixels", "grey16le"}, "--pixels does not go with it"},
        {{"--detect", "--device", "/dev/x", "--colormap", "iron"}, "--colormap does not go with it"},
        {{"--detect", "--replay", "r", "--device", "/dev/x"}, "--port and --device do not go with it"},
        {{"--detect", "--replay", "r", "--raw", "s"}, "--raw does not go with it"},
        {{"--detect", "--port", "COM1", "--device", "/dev/x"}, "--port and --device exclude each other"},
        {{"--detect", "--replay="}, "--replay wants a file name"},
        {{"--replay", "r", "--device", "/dev/x"}, "--replay goes with --detect"},
        {{"--detect=1", "--device", "/dev/x"}, "--detect takes no value"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(joined(c.args));
        const auto result = parseCaptureOptions(c.args);
        ASSERT_TRUE(std::holds_alternative<std::string>(result));
        EXPECT_NE(std::get<std::string>(result).find(c.message), std::string::npos) << std::get<std::string>(result);
    }
}

TEST(CaptureOptions, FrameLimitCountsTheFlagBytes)
{
    const auto fits = [](const std::vector<std::string>& more) {
        std::vector<std::string> args{"--device", "/dev/x"};
        args.insert(args.end(), more.begin(), more.end());
        return std::holds_alternative<CaptureOptions>(parseCaptureOptions(args));
    };
    EXPECT_TRUE(fits({"--cols", "8192", "--rows", "8192"}));
    EXPECT_FALSE(fits({"--cols", "8192", "--rows", "8192", "--protocol", "custom"}));
    EXPECT_TRUE(fits({"--cols", "8191", "--rows", "8192", "--protocol", "custom"}));
    EXPECT_EQ((common::FrameFormat{160, 120, Protocol::Default}.wireSize()), 19200u);
    EXPECT_EQ((common::FrameFormat{160, 120, Protocol::Custom}.wireSize()), 19320u);
}

TEST(CaptureOptions, UsageNamesEveryOption)
{
    const std::string usage = captureUsage();
    for (const char* name : {"--port COMn", "--device PATH", "--baud B", "--cols M", "--rows N", "--protocol P",
                             "--flag V", "--out DIR", "--format F", "--raw FILE", "--frames K", "--seconds S",
                             "--help", "--version", "$XDG_CONFIG_HOME/varnock/ports", "frame-000001.png",
                             "Don't know the size?", "--detect", "--replay FILE"}) {
        EXPECT_NE(usage.find(name), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace varnock::capture
