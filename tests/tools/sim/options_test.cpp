/*
 * Checks the command line of the simulator from the argument list to the finished options.
 * parseSimOptions returns a variant that holds either the options or an error text, and the tests
 * branch on which one it is. Two tables cover the accepted and the refused lines; separate tests
 * pin the defaults, the frame size limit at its exact edge and the usage text.
 */
#include "tools/sim/options.h"

#include <gtest/gtest.h>

#include <functional>

namespace varnock::sim {
namespace {

// Unwraps a result that should be a success. A refusal is recorded as a failure with its text, and
// default options come back so that the calling test can go on to its other checks.
SimOptions parsed(const std::vector<std::string>& args)
{
    const auto result = parseSimOptions(args);
    // get_if gives a null pointer when the variant holds options, so the error branch is skipped
    // without an exception.
    if (const auto* error = std::get_if<std::string>(&result)) {
        ADD_FAILURE() << "refused: " << *error;
        return {};
    }
    return std::get<SimOptions>(result);
}

TEST(SimOptions, Defaults)
{
    // An empty argument list is valid: nothing is mandatory.
    const SimOptions o = parsed({});
    EXPECT_EQ(o.cols, 160);
    EXPECT_EQ(o.rows, 120);
    EXPECT_EQ(o.protocol, Protocol::Default);
    EXPECT_EQ(o.flag, 255);
    EXPECT_EQ(o.pattern, Pattern::Gradient);
    EXPECT_TRUE(o.image.empty());
    EXPECT_EQ(o.frames, 0u);
    EXPECT_EQ(o.gapMs, 0u);
    EXPECT_EQ(o.baud, 115200u);
    EXPECT_FALSE(o.max);
    EXPECT_EQ(o.link, 0);
    EXPECT_TRUE(o.device.empty());
    EXPECT_TRUE(o.replay.empty());
    EXPECT_FALSE(o.loop);
    EXPECT_FALSE(o.help);
}

// One accepted line. The expectation is written as a change to the defaults, so a row names just
// the fields its options touch.
struct GoodCase {
    std::vector<std::string> args;
    std::function<void(SimOptions&)> expect;  // turns the defaults into the expected options
};

TEST(SimOptions, EachOptionSetsItsField)
{
    // Both spellings, "--name value" and "--name=value", are covered. A repeated option keeps its
    // last value: cols 5 and then 7 gives 7. The form with "=" also takes values that look like
    // options, such as a picture named "--max". Numbers are tried at the ends of their ranges, up
    // to 18446744073709551615 for the frames.
    const GoodCase cases[] = {
        {{"--cols", "8"}, [](SimOptions& o) { o.cols = 8; }},
        {{"--cols=1"}, [](SimOptions& o) { o.cols = 1; }},
        {{"--rows", "65535"}, [](SimOptions& o) { o.rows = 65535; }},
        {{"--protocol", "custom"}, [](SimOptions& o) { o.protocol = Protocol::Custom; }},
        {{"--protocol=custom", "--protocol", "default"}, [](SimOptions&) {}},
        {{"--flag", "0"}, [](SimOptions& o) { o.flag = 0; }},
        {{"--flag=254"}, [](SimOptions& o) { o.flag = 254; }},
        {{"--pattern", "bars"}, [](SimOptions& o) { o.pattern = Pattern::Bars; }},
        {{"--pattern", "checker"}, [](SimOptions& o) { o.pattern = Pattern::Checker; }},
        {{"--pattern", "noise"}, [](SimOptions& o) { o.pattern = Pattern::Noise; }},
        {{"--pattern", "moving"}, [](SimOptions& o) { o.pattern = Pattern::Moving; }},
        {{"--pattern", "gradient"}, [](SimOptions&) {}},
        {{"--image", "a picture.png"}, [](SimOptions& o) { o.image = "a picture.png"; }},
        {{"--image=--max"}, [](SimOptions& o) { o.image = "--max"; }},
        {{"--frames", "2"}, [](SimOptions& o) { o.frames = 2; }},
        {{"--frames", "18446744073709551615"}, [](SimOptions& o) { o.frames = UINT64_MAX; }},
        {{"--gap", "3600000"}, [](SimOptions& o) { o.gapMs = 3600000; }},
        {{"--baud", "9600"}, [](SimOptions& o) { o.baud = 9600; }},
        {{"--baud", "192000"}, [](SimOptions& o) { o.baud = 192000; }},
        {{"--baud", "50"}, [](SimOptions& o) { o.baud = 50; }},
        {{"--max"}, [](SimOptions& o) { o.max = true; }},
        {{"--max", "--baud", "2400"}, [](SimOptions& o) { o.max = true; o.baud = 2400; }},
        {{"--link", "com3"}, [](SimOptions& o) { o.link = 3; }},
        {{"--link", "COM15"}, [](SimOptions& o) { o.link = 15; }},
        {{"--device", "/dev/ttyUSB0"}, [](SimOptions& o) { o.device = "/dev/ttyUSB0"; }},
        {{"--cols", "5", "--cols", "7"}, [](SimOptions& o) { o.cols = 7; }},
        {{"--replay", "rec.bin"}, [](SimOptions& o) { o.replay = "rec.bin"; }},
        {{"--replay=rec.bin", "--loop", "--max"}, [](SimOptions& o) { o.replay = "rec.bin"; o.loop = true; o.max = true; }},
        {{"--replay", "rec.bin", "--baud", "921600", "--link", "com2"},
         [](SimOptions& o) { o.replay = "rec.bin"; o.baud = 921600; o.link = 2; }},
        {{"--replay", "rec.bin", "--device", "/dev/ttyUSB1"},
         [](SimOptions& o) { o.replay = "rec.bin"; o.device = "/dev/ttyUSB1"; }},
        {{"--help"}, [](SimOptions& o) { o.help = true; }},
        {{"-h"}, [](SimOptions& o) { o.help = true; }},
        // Help wins over what would be refused.
        {{"--cols", "0", "--bogus", "--help"}, [](SimOptions& o) { o.help = true; }},
        {{"--version"}, [](SimOptions& o) { o.version = true; }},
        {{"--cols", "8", "--version"}, [](SimOptions& o) { o.cols = 8; o.version = true; }},
        {{"--cols", "8", "--rows", "4", "--protocol", "custom", "--frames", "2", "--max"},
         [](SimOptions& o) {
             o.cols = 8;
             o.rows = 4;
             o.protocol = Protocol::Custom;
             o.frames = 2;
             o.max = true;
         }},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args)
            line += a + " ";
        SCOPED_TRACE(line);
        // Starts from the defaults, as the parser's result is expected to.
        SimOptions expected;
        c.expect(expected);
        // Compares the options as a whole, so an option that also changed some other field would
        // fail its row.
        EXPECT_TRUE(parsed(c.args) == expected);
    }
}

// One refused line. The message need only be a part of the error, which lets a row check the point
// that matters to it.
struct BadCase {
    std::vector<std::string> args;
    const char* message;  // part of the error text
};

TEST(SimOptions, BadOptionsAreRefusedWithAMessage)
{
    // The number rows try what lenient parsers let through: a leading blank, a plus sign, trailing
    // letters, an empty value and values too large for 64 bits. Port names are as strict, so com03
    // is refused although 3 is in range. Some rows depend on several options together: 7 columns
    // are odd for yuyv, and rgb888 at 8192 x 4096 takes 96 MiB where one byte per pixel would take
    // 32. With a recording, even a frame option that repeats its default, such as "--flag 255", is
    // refused, so the parser must remember which options were given and not just their values.
    const BadCase cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        // --version does not hide a mistake.
        {{"--version", "--cols", "0"}, "--cols wants a whole number"},
        {{"--version=1"}, "--version takes no value"},
        {{"-x"}, "unknown option \"-x\""},
        {{"--bogus=1"}, "unknown option \"--bogus\""},
        {{"frames"}, "unexpected argument \"frames\""},
        {{"--cols"}, "--cols wants a value"},
        {{"--image", "--max"}, "--image wants a value"},
        {{"--cols", "--rows", "4"}, "--cols wants a value"},
        {{"--cols", "abc"}, "--cols wants a whole number from 1 to 65535, not \"abc\""},
        {{"--cols", "12x"}, "not \"12x\""},
        {{"--cols", " 12"}, "not \" 12\""},
        {{"--cols", "+12"}, "not \"+12\""},
        {{"--cols", "0"}, "--cols wants a whole number from 1 to 65535"},
        {{"--cols", "-3"}, "not \"-3\""},
        {{"--rows", "65536"}, "--rows wants a whole number from 1 to 65535"},
        {{"--rows="}, "not \"\""},
        {{"--cols", "99999999999999999999999"}, "--cols wants a whole number"},
        {{"--frames", "-1"}, "--frames wants a whole number"},
        {{"--frames", "18446744073709551616"}, "--frames wants a whole number"},
        {{"--gap", "3600001"}, "--gap wants a whole number from 0 to 3600000"},
        {{"--baud", "0"}, "--baud wants a whole number from 50 to 4000000"},
        {{"--baud", "4000001"}, "--baud wants a whole number"},
        {{"--flag", "256"}, "--flag wants a whole number from 0 to 255"},
        {{"--flag", "-1"}, "--flag wants a whole number"},
        {{"--protocol", "Custom"}, "--protocol is default or custom, not \"Custom\""},
        {{"--protocol", "1"}, "--protocol is default or custom"},
        {{"--pattern", "stripes"}, "--pattern is gradient, bars, checker, noise or moving, not \"stripes\""},
        {{"--image", "a.png", "--pattern", "bars"}, "--image and --pattern exclude each other"},
        {{"--pattern", "gradient", "--image", "a.png"}, "--image and --pattern exclude each other"},
        {{"--image="}, "--image wants a file name"},
        {{"--device="}, "--device wants a device path"},
        {{"--max=1"}, "--max takes no value"},
        {{"--link", "com0"}, "--link wants com1 to com15, not \"com0\""},
        {{"--link", "com16"}, "--link wants com1 to com15"},
        {{"--link", "com03"}, "--link wants com1 to com15"},
        {{"--link", "com"}, "--link wants com1 to com15"},
        {{"--link", "tty3"}, "--link wants com1 to com15"},
        {{"--link", "com2", "--device", "/dev/ttyUSB0"}, "does not go with --device"},
        {{"--cols", "65535", "--rows", "65535"}, "a frame of 65535 x 65535 is larger than 64 MiB"},
        {{"--pixels", "rgb"}, "--pixels is one of grey8, grey16le, grey16be, rgb565le"},
        {{"--bits", "17"}, "--bits wants a whole number from 9 to 16, not \"17\""},
        {{"--pixels", "yuyv", "--cols", "7"}, "--pixels yuyv sends pixels in pairs; --cols 7 is odd"},
        {{"--pixels", "rgb888", "--cols", "8192", "--rows", "4096"}, "larger than 64 MiB"},
        {{"--replay", "r", "--pixels", "rgb888"}, "--pixels does not go with --replay"},
        {{"--replay="}, "--replay wants a file name"},
        {{"--replay", "--loop"}, "--replay wants a value"},
        {{"--loop"}, "--loop goes with --replay FILE"},
        {{"--loop=1", "--replay", "r"}, "--loop takes no value"},
        // A recording is sent as it is: each frame option is refused with it, in either order.
        {{"--replay", "r", "--cols", "8"}, "--cols does not go with --replay: a recording is sent as it is"},
        {{"--rows", "8", "--replay", "r"}, "--rows does not go with --replay"},
        {{"--replay", "r", "--protocol", "default"}, "--protocol does not go with --replay"},
        {{"--replay", "r", "--flag", "255"}, "--flag does not go with --replay"},
        {{"--replay", "r", "--pattern", "gradient"}, "--pattern does not go with --replay"},
        {{"--replay", "r", "--image", "a.png"}, "--image does not go with --replay"},
        {{"--replay", "r", "--frames", "0"}, "--frames does not go with --replay"},
        {{"--replay", "r", "--gap", "0"}, "--gap does not go with --replay"},
        {{"--replay", "r", "--loop", "--gap", "5", "--cols", "2"}, "--gap does not go with --replay"},
    };
    for (const auto& c : cases) {
        std::string line;
        // The brackets make blanks and empty arguments visible in a failure, for instance [ 12] as
        // opposed to [12].
        for (const auto& a : c.args)
            line += "[" + a + "] ";
        SCOPED_TRACE(line);
        const auto result = parseSimOptions(c.args);
        // This must be fatal for the test: the std::get below would throw if the line had been
        // accepted.
        ASSERT_TRUE(std::holds_alternative<std::string>(result));
        EXPECT_NE(std::get<std::string>(result).find(c.message), std::string::npos)
            << std::get<std::string>(result);
    }
}

// The limit is 67108864 bytes. 8191 x 8192 custom takes (8191 + 1) * 8192, exactly that, and
// passes; 8192 x 8192 also hits it exactly in the default protocol. The same size in the custom
// protocol needs 8193 * 8192 = 67117056 and is refused, which shows that the flags are counted.
// 8192 x 8193 goes over by pixels alone.
TEST(SimOptions, FrameLimitCountsTheFlagBytes)
{
    // A frame may hold exactly 64 MiB on the wire, flag bytes included.
    EXPECT_TRUE(std::holds_alternative<SimOptions>(parseSimOptions({"--cols", "8191", "--rows", "8192"})));
    EXPECT_TRUE(std::holds_alternative<SimOptions>(
        parseSimOptions({"--cols", "8191", "--rows", "8192", "--protocol", "custom"})));
    EXPECT_TRUE(std::holds_alternative<std::string>(
        parseSimOptions({"--cols", "8192", "--rows", "8193", "--protocol", "default"})));
    EXPECT_TRUE(std::holds_alternative<SimOptions>(parseSimOptions({"--cols", "8192", "--rows", "8192"})));
    EXPECT_TRUE(std::holds_alternative<std::string>(
        parseSimOptions({"--cols", "8192", "--rows", "8192", "--protocol", "custom"})));
}

TEST(SimOptions, UsageNamesEveryOption)
{
    const std::string usage = simUsage();
    // The names carry their value placeholders, so an option that is listed without saying what it
    // takes fails as well. The last entry is the folder where the port links live.
    for (const char* name : {"--link comN", "--device PATH", "--cols M", "--rows N", "--protocol P", "--flag V",
                             "--pattern P", "--image FILE", "--frames K", "--gap MS", "--baud B", "--max",
                             "--replay FILE", "--loop",
                             "--help", "--version", "$XDG_CONFIG_HOME/varnock/ports"}) {
        EXPECT_NE(usage.find(name), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace varnock::sim
