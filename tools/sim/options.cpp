/*
 * Turns the command line of varnock-sim into a SimOptions or an error text, and builds the usage
 * text. One table, kOptions, serves both: parseSimOptions looks names up in it and hands each
 * option to apply(), which checks the value and stores it, while simUsage() prints the same
 * entries. Rules that involve several options are checked after the whole line has been read, so
 * the order of the arguments does not matter to them. Help is looked for before anything else and
 * skips all checks.
 */
#include "tools/sim/options.h"

#include "tools/common/option_words.h"
#include "tools/common/usage.h"
#include "tools/sim/system_modes.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <tuple>

namespace varnock::sim {
namespace {

// The match is exact and case counts: "bars" is found, "Bars" gives nothing and becomes an error
// in apply().
std::optional<Pattern> parsePattern(const std::string& text)
{
    static const std::pair<const char*, Pattern> names[] = {
        {"gradient", Pattern::Gradient}, {"bars", Pattern::Bars}, {"checker", Pattern::Checker},
        {"noise", Pattern::Noise},       {"moving", Pattern::Moving},
    };
    for (const auto& [name, pattern] : names) {
        if (text == name)
            return pattern;
    }
    return std::nullopt;
}

namespace opt {
// A new option needs an id here, an entry in kOptions and a case in apply(), and a place in
// kFrameOptions if it shapes frames.
enum Id { Cols, Rows, Protocol, Flag, Pixels, Bits, Pattern, Image, Frames, Gap, Baud, Max, Link, Device, Replay, Loop, Help, Version };
}
namespace section {
// In the same order as the entries of kSections; keep the two in step.
enum Id { Where, Frames, Recording, Pace, About };
}

constexpr common::UsageSection kSections[] = {
    {"Where it sends (the path goes to stdout as the first line):",
     "  (no option)       a new pseudo-terminal in raw mode\n"},
    {"What it sends, frames (the default):"},
    {"What it sends, a recording instead:"},
    {"How fast:"},
    {},
};

// A null value word marks a switch that takes no value, which is how takesValue in parseSimOptions
// tells the two sorts apart. Ranges and defaults in the help are plain text: a change to kMaxBaud
// or to a default in SimOptions has to be made here by hand too.
constexpr common::OptionHelp kOptions[] = {
    {"--link", "comN", opt::Link, section::Where,
     "also link that terminal as COMN, N = 1..15, in the ports\n"
     "folder $XDG_CONFIG_HOME/varnock/ports (default\n"
     "~/.config/varnock/ports); the link goes when the simulator\n"
     "ends. An older link of that name is replaced. Not with\n"
     "--device."},
    {"--device", "PATH", opt::Device, section::Where, "an existing serial device instead, set to --baud, 8N1, raw"},
    {"--cols", "M", opt::Cols, section::Frames, "pixels per row, 1..65535 (160)"},
    {"--rows", "N", opt::Rows, section::Frames, "rows per frame, 1..65535 (120); a frame holds at most 64 MiB"},
    {"--protocol", "P", opt::Protocol, section::Frames, "default | custom (default)"},
    {"--flag", "V", opt::Flag, section::Frames,
     "line-start flag of the custom protocol, 0..255 (255);\n"
     "ignored by the default protocol"},
    {"--pixels", "FORMAT", opt::Pixels, section::Frames, "the pixel format (grey8); see Pixel formats below"},
    {"--bits", "B", opt::Bits, section::Frames,
     "significant bits of a 16-bit grey pixel, 9..16 (16)"},
    {"--pattern", "P", opt::Pattern, section::Frames,
     "gradient | bars | checker | noise | moving (gradient);\n"
     "noise differs in each frame, moving scrolls the gradient"},
    {"--image", "FILE", opt::Image, section::Frames,
     "a picture (any format Qt reads), turned grey and scaled to\n"
     "M x N; not with --pattern"},
    {"--frames", "K", opt::Frames, section::Frames, "frames to send, 0 = without end (0)"},
    {"--gap", "MS", opt::Gap, section::Frames, "pause between frames in milliseconds, 0..3600000 (0)"},
    {"--replay", "FILE", opt::Replay, section::Recording,
     "the bytes of FILE as they are (a varnock-capture --raw\n"
     "recording, or any regular file; not a FIFO, a pipe or a\n"
     "device), once; the frame options above do not go with it"},
    {"--loop", nullptr, opt::Loop, section::Recording, "with --replay: start again at the end, without end"},
    {"--baud", "B", opt::Baud, section::Pace,
     "line rate, 50..4000000 (115200): B / 10 bytes a second,\n"
     "as on an 8N1 line"},
    {"--max", nullptr, opt::Max, section::Pace,
     "no pacing: as fast as the reader takes the bytes; with\n"
     "--device the device still runs at --baud"},
    {"--help", nullptr, opt::Help, section::About, "this text", "-h"},
    {"--version", nullptr, opt::Version, section::About, "the program's name and version"},
};

// The options that shape frames; a recording is sent as it is, without them.
constexpr opt::Id kFrameOptions[] = {opt::Cols,   opt::Rows,    opt::Protocol, opt::Flag,   opt::Pixels,
                                     opt::Bits,   opt::Pattern, opt::Image,    opt::Frames, opt::Gap};

// Applies one option with its value; returns an error text or nothing.
std::optional<std::string> apply(SimOptions& out, const common::OptionHelp& o, const std::string& value,
                                 bool& patternGiven)
{
    const std::string name = o.name;
    switch (static_cast<opt::Id>(o.id)) {
    case opt::Cols:
    case opt::Rows:
    case opt::Protocol:
    case opt::Flag:
    case opt::Pixels:
    case opt::Bits:
        // The shared helper gets the option's name, as opt::Id is known only in this file. It
        // writes into the FrameFormat part of out.
        return common::applyFrameOption(name, value, out);
    case opt::Pattern: {
        const auto p = parsePattern(value);
        if (!p)
            return "--pattern is gradient, bars, checker, noise or moving, not \"" + value + "\"";
        out.pattern = *p;
        // The default is a valid pattern as well, so out.pattern alone cannot show whether
        // --pattern was given; the check against --image needs to know.
        patternGiven = true;
        return std::nullopt;
    }
    case opt::Image:
        // An empty image in SimOptions means "send the pattern", so "--image=" would otherwise be
        // taken as if the option had not been given. --device and --replay refuse an empty value
        // for the same reason: there it stands for a new pseudo-terminal and for sending frames.
        if (value.empty())
            return std::string("--image wants a file name");
        out.image = value;
        return std::nullopt;
    case opt::Frames:
        // The whole range of the field is open, with 0 for sending without end.
        return common::takeNumber(name, value, 0, UINT64_MAX, out.frames);
    case opt::Gap:
        return common::takeNumber(name, value, 0, kMaxGapMs, out.gapMs);
    case opt::Baud:
        return common::takeNumber(name, value, kMinBaud, kMaxBaud, out.baud);
    case opt::Link: {
        const auto n = common::parseComName(value, kMaxLink);
        if (!n)
            return "--link wants com1 to com" + std::to_string(kMaxLink) + ", not \"" + value + "\"";
        // The number alone is kept, 3 for "com3"; 0 stays free to mean that no link is wanted.
        out.link = *n;
        return std::nullopt;
    }
    case opt::Device:
        if (value.empty())
            return std::string("--device wants a device path");
        out.device = common::devicePathAsGiven(value);
        return std::nullopt;
    case opt::Replay:
        if (value.empty())
            return std::string("--replay wants a file name");
        out.replay = value;
        return std::nullopt;
    case opt::Loop:
        out.loop = true;
        return std::nullopt;
    case opt::Max:
        out.max = true;
        return std::nullopt;
    case opt::Help:
        out.help = true;
        return std::nullopt;
    case opt::Version:
        // Unlike help, this does not cut parsing short: "--version --loop" is still refused,
        // because --loop lacks its --replay.
        out.version = true;
        return std::nullopt;
    }
    // Each id in kOptions has a case that returns, so this line only serves a value outside the
    // enum.
    return std::nullopt;
}

}  // namespace

// The frame part is compared through its own operator and the other fields through std::tie. A
// field added to SimOptions must be added to the tie too, or two options that differ in it alone
// would compare equal.
bool SimOptions::operator==(const SimOptions& o) const
{
    const auto tie = [](const SimOptions& s) {
        return std::tie(s.pattern, s.image, s.frames, s.gapMs, s.baud,
                        s.max, s.link, s.device, s.replay, s.loop, s.help, s.version);
    };
    return frame() == o.frame() && tie(*this) == tie(o);
}

std::variant<SimOptions, std::string> parseSimOptions(const std::vector<std::string>& args)
{
    // Help wins over everything else, so "--help" always gives the usage.
    for (const auto& arg : args) {
        // Any argument counts, even one in the place of a value: "--image --help" gives the usage.
        // The result has help set and the defaults elsewhere.
        if (arg == "--help" || arg == "-h") {
            SimOptions help;
            help.help = true;
            return help;
        }
    }

    SimOptions out;
    bool patternGiven = false;
    const common::OptionHelp* frameOptionGiven = nullptr;  // the first one, for the message
    // Three answers: true for an option with a value, false for a switch, nothing for an unknown
    // name.
    const auto takesValue = [](const std::string& name) -> std::optional<bool> {
        const common::OptionHelp* o = common::findOption(kOptions, name);
        return o ? std::optional<bool>(o->value != nullptr) : std::nullopt;
    };
    const auto take = [&](const std::string& name, const std::string& value) {
        // The pointer is used without a test, so take may be called only with names that
        // takesValue has found in the table.
        const common::OptionHelp* o = common::findOption(kOptions, name);
        auto error = apply(out, *o, value, patternGiven);
        const bool shapesFrames =
            std::find(std::begin(kFrameOptions), std::end(kFrameOptions), o->id) != std::end(kFrameOptions);
        // Remembers that the option was given, whatever its value: "--cols 160" equals the default
        // and still does not go with --replay. After "--rows 8 --cols 4" the message names --rows.
        if (!frameOptionGiven && shapesFrames)
            frameOptionGiven = o;
        return error;
    };
    if (auto error = common::walkOptions(args, takesValue, take))
        return *error;

    // --baud, --max, --link and --device are not in kFrameOptions and stay allowed with a
    // recording.
    if (!out.replay.empty() && frameOptionGiven)
        return std::string(frameOptionGiven->name) + " does not go with --replay: a recording is sent as it is";
    if (out.loop && out.replay.empty())
        return std::string("--loop goes with --replay FILE");

    // --image together with --replay has been refused above already, since both --image and
    // --pattern count as frame options.
    if (!out.image.empty() && patternGiven)
        return std::string("--image and --pattern exclude each other");
    if (out.link != 0 && !out.device.empty())
        return std::string("--link names the simulator's own terminal; it does not go with --device");
    // Left until all options are in, since the size of a frame depends on several of them: 65535
    // columns and 65535 rows are each in range, but at one byte a pixel they make about 4 GB, far
    // over the 64 MiB limit.
    if (std::string refused = common::frameRefusal(out); !refused.empty())
        return refused;
    return out;
}

std::string simUsage()
{
    // The raw strings are printed as typed, so their line breaks, and the blank before the closing
    // quote where a note is joined on, are part of the text. The system notes and the pixel format
    // list come from functions, and the options from the tables above.
    return common::usageText(R"(Usage: varnock-sim [options]
Plays the device for the Varnock viewer: sends grey frames over a serial line,
N rows of M bytes (0 black .. 255 white), in the custom protocol each row
preceded by the flag byte. In the custom protocol a pixel equal to the flag
is sent as flag - 1 (as 1 when the flag is 0), as a real sender keeps pixels
off the flag; --replay sends its bytes as they are. --pixels sends another
pixel format (listed at the end); wider pixels go out as they are.
)" + systemNote() + common::systemUsageNote() + "\n",
                             kSections, kOptions, R"(Options take their value as "--cols 8" or "--cols=8"; a repeated option counts
once, the last one given. )" + common::manualNote("varnock-sim") + R"(

It never blocks on a reader that has stopped: it waits for it. It ends on
SIGINT, SIGTERM or SIGHUP, and after K frames (or the recording, unless it
loops) once the reader has taken every byte or nothing for 2 seconds.
Exit status: 0 when it ended as asked, 1 when the terminal, the device or the
recording failed, 2 for bad options.

)" + common::pixelsHelp());
}

}  // namespace varnock::sim
