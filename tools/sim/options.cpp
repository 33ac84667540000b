#include "tools/sim/options.h"

#include "tools/common/option_words.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <tuple>

namespace varnock::sim {
namespace {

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

enum class Opt { Cols, Rows, Protocol, Flag, Pattern, Image, Frames, Gap, Baud, Max, Link, Device, Replay, Loop, Help,
    Version };

struct OptName {
    const char* name;
    Opt opt;
    bool takesValue;
};

constexpr OptName kOptions[] = {
    {"--cols", Opt::Cols, true},       {"--rows", Opt::Rows, true},     {"--protocol", Opt::Protocol, true},
    {"--flag", Opt::Flag, true},       {"--pattern", Opt::Pattern, true}, {"--image", Opt::Image, true},
    {"--frames", Opt::Frames, true},   {"--gap", Opt::Gap, true},       {"--baud", Opt::Baud, true},
    {"--max", Opt::Max, false},        {"--link", Opt::Link, true},     {"--device", Opt::Device, true},
    {"--replay", Opt::Replay, true},   {"--loop", Opt::Loop, false},
    {"--help", Opt::Help, false},      {"-h", Opt::Help, false},        {"--version", Opt::Version, false},
};

// The options that shape frames; a recording is sent as it is, without them.
constexpr Opt kFrameOptions[] = {Opt::Cols,    Opt::Rows,  Opt::Protocol, Opt::Flag,
                                 Opt::Pattern, Opt::Image, Opt::Frames,   Opt::Gap};

const OptName* findOption(const std::string& name)
{
    for (const auto& o : kOptions) {
        if (name == o.name)
            return &o;
    }
    return nullptr;
}

// Applies one option with its value; returns an error text or nothing.
std::optional<std::string> apply(SimOptions& out, const OptName& o, const std::string& value, bool& patternGiven)
{
    const std::string name = o.name;
    switch (o.opt) {
    case Opt::Cols:
    case Opt::Rows:
    case Opt::Protocol:
    case Opt::Flag:
        return common::applyFrameOption(name, value, {out.cols, out.rows, out.protocol, out.flag});
    case Opt::Pattern: {
        const auto p = parsePattern(value);
        if (!p)
            return "--pattern is gradient, bars, checker, noise or moving, not \"" + value + "\"";
        out.pattern = *p;
        patternGiven = true;
        return std::nullopt;
    }
    case Opt::Image:
        if (value.empty())
            return std::string("--image wants a file name");
        out.image = value;
        return std::nullopt;
    case Opt::Frames:
        return common::takeNumber(name, value, 0, UINT64_MAX, out.frames);
    case Opt::Gap:
        return common::takeNumber(name, value, 0, kMaxGapMs, out.gapMs);
    case Opt::Baud:
        return common::takeNumber(name, value, kMinBaud, kMaxBaud, out.baud);
    case Opt::Link: {
        const auto n = common::parseComName(value, kMaxLink);
        if (!n)
            return "--link wants com1 to com" + std::to_string(kMaxLink) + ", not \"" + value + "\"";
        out.link = *n;
        return std::nullopt;
    }
    case Opt::Device:
        if (value.empty())
            return std::string("--device wants a device path");
        out.device = common::devicePathAsGiven(value);
        return std::nullopt;
    case Opt::Replay:
        if (value.empty())
            return std::string("--replay wants a file name");
        out.replay = value;
        return std::nullopt;
    case Opt::Loop:
        out.loop = true;
        return std::nullopt;
    case Opt::Max:
        out.max = true;
        return std::nullopt;
    case Opt::Help:
        out.help = true;
        return std::nullopt;
    case Opt::Version:
        out.version = true;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

bool SimOptions::operator==(const SimOptions& o) const
{
    const auto tie = [](const SimOptions& s) {
        return std::tie(s.cols, s.rows, s.protocol, s.flag, s.pattern, s.image, s.frames, s.gapMs, s.baud,
                        s.max, s.link, s.device, s.replay, s.loop, s.help, s.version);
    };
    return tie(*this) == tie(o);
}

std::variant<SimOptions, std::string> parseSimOptions(const std::vector<std::string>& args)
{
    // Help wins over everything else, so "--help" always gives the usage.
    for (const auto& arg : args) {
        if (arg == "--help" || arg == "-h") {
            SimOptions help;
            help.help = true;
            return help;
        }
    }

    SimOptions out;
    bool patternGiven = false;
    const OptName* frameOptionGiven = nullptr;  // the first one, for the message
    const auto takesValue = [](const std::string& name) -> std::optional<bool> {
        const OptName* o = findOption(name);
        return o ? std::optional<bool>(o->takesValue) : std::nullopt;
    };
    const auto take = [&](const std::string& name, const std::string& value) {
        const OptName* o = findOption(name);
        auto error = apply(out, *o, value, patternGiven);
        const bool shapesFrames =
            std::find(std::begin(kFrameOptions), std::end(kFrameOptions), o->opt) != std::end(kFrameOptions);
        if (!frameOptionGiven && shapesFrames)
            frameOptionGiven = o;
        return error;
    };
    if (auto error = common::walkOptions(args, takesValue, take))
        return *error;

    if (!out.replay.empty() && frameOptionGiven)
        return std::string(frameOptionGiven->name) + " does not go with --replay: a recording is sent as it is";
    if (out.loop && out.replay.empty())
        return std::string("--loop goes with --replay FILE");

    if (!out.image.empty() && patternGiven)
        return std::string("--image and --pattern exclude each other");
    if (out.link != 0 && !out.device.empty())
        return std::string("--link names the simulator's own terminal; it does not go with --device");
    if (wireFrameSize(out.cols, out.rows, out.protocol) > kMaxFrameBytes)
        return "a frame of " + std::to_string(out.cols) + " x " + std::to_string(out.rows)
            + " is larger than 64 MiB";
    return out;
}

std::string simUsage()
{
    return R"(Usage: varnock-sim [options]
Plays the device for the Varnock viewer: sends grey frames over a serial line,
N rows of M bytes (0 black .. 255 white), in the custom protocol each row
preceded by the flag byte. In the custom protocol a pixel equal to the flag
is sent as flag - 1 (as 1 when the flag is 0), as a real sender keeps pixels
off the flag; --replay sends its bytes as they are.

Where it sends (the path goes to stdout as the first line):
  (no option)       a new pseudo-terminal in raw mode
  --link comN       also link that terminal as COMN, N = 1..15, in the ports
                    folder $XDG_CONFIG_HOME/varnock/ports (default
                    ~/.config/varnock/ports); the link goes when the simulator
                    ends. An older link of that name is replaced. Not with
                    --device.
  --device PATH     an existing serial device instead, set to --baud, 8N1, raw

What it sends, frames (the default):
  --cols M          pixels per row, 1..65535 (160)
  --rows N          rows per frame, 1..65535 (120); a frame holds at most 64 MiB
  --protocol P      default | custom (default)
  --flag V          line-start flag of the custom protocol, 0..255 (255);
                    ignored by the default protocol
  --pattern P       gradient | bars | checker | noise | moving (gradient);
                    noise differs in each frame, moving scrolls the gradient
  --image FILE      a picture (any format Qt reads), turned grey and scaled to
                    M x N; not with --pattern
  --frames K        frames to send, 0 = without end (0)
  --gap MS          pause between frames in milliseconds, 0..3600000 (0)

What it sends, a recording instead:
  --replay FILE     the bytes of FILE as they are (a varnock-capture --raw
                    recording, or any regular file; not a FIFO, a pipe or a
                    device), once; the frame options above do not go with it
  --loop            with --replay: start again at the end, without end

How fast:
  --baud B          line rate, 50..4000000 (115200): B / 10 bytes a second,
                    as on an 8N1 line
  --max             no pacing: as fast as the reader takes the bytes; with
                    --device the device still runs at --baud

  -h, --help        this text
  --version         the program's name and version
Options take their value as "--cols 8" or "--cols=8"; a repeated option counts
once, the last one given. The manual tells more: man varnock-sim.

It never blocks on a reader that has stopped: it waits for it. It ends on
SIGINT, SIGTERM or SIGHUP, and after K frames (or the recording, unless it
loops) once the reader has taken every byte or 2 seconds have passed.
Exit status: 0 when it ended as asked, 1 when the terminal, the device or the
recording failed, 2 for bad options.
)";
}

}  // namespace varnock::sim
