/*
 * Turns the command line into one checked set of options, or into a message that says why it is
 * refused. Parsing goes in two stages: apply() stores one option at a time and judges its value
 * alone, then parseCaptureOptions() judges the options against each other, once their order no
 * longer matters. What the stored values cannot tell, such as whether an option was named at all,
 * travels between the stages in Given. One option table drives both the parsing and the usage
 * text, so a new option needs an entry there, an id and a case in apply().
 */
#include "tools/capture/options.h"

#include "tools/common/option_words.h"
#include "tools/common/usage.h"

#include <tuple>

namespace varnock::capture {
namespace {

namespace opt {
// These ids link an entry of kOptions to its case in apply(); the table stores them as plain
// numbers, and apply() casts them back.
enum Id { Port, Device, Baud, Cols, Rows, Protocol, Flag, Pixels, Bits, Out, Format, Colormap, Range, Raw, Frames, Seconds,
          Detect, Replay, Help, Version };
}
namespace section {
// Kept in the order of the kSections entries, from Where for the first to About for the last,
// which has no heading. Move both together.
enum Id { Where, Frame, Writes, Stops, Detect, About };
}

constexpr common::UsageSection kSections[] = {
    {"Where it reads (the line is set to --baud, 8 data bits, no parity, 1 stop bit):"},
    {"What a frame is, as in the viewer:"},
    {"What it writes:", "",
     "  Files appear whole or not at all. Pixels a frame does not reach are black.\n"
     "  Two frames' worth of bytes that make no whole frame (rows that never end in\n"
     "  the custom protocol) are dropped, as the viewer's automatic clear drops them.\n"},
    {"When it stops (exit status 0):", "",
     "  SIGINT, SIGTERM or SIGHUP (Ctrl-C): at once; the frame being written is\n"
     "                    finished, frames still queued are dropped (the summary\n"
     "                    counts them); a second one ends it without waiting for\n"
     "                    that frame (exit status 128 + the signal's number, 130\n"
     "                    for Ctrl-C); the raw file holds every byte read\n"
     "  Bytes at the end that do not make a whole frame are in the raw file only.\n"},
    {"Don't know the size?", "",
     "  --detect prints the options to use, the viewer's settings and the evidence;\n"
     "  exit status 0 when sure, 1 when not. It writes no frame files (--raw still\n"
     "  records what was read) and takes none of --cols, --rows, --protocol, --flag,\n"
     "  --pixels, --bits, --out, --format, --colormap, --range, --frames.\n"},
    {},
};

// The second field does double duty: it is the placeholder shown in the help, and a null there
// tells the parser that the option takes no value, as for --detect.
constexpr common::OptionHelp kOptions[] = {
    {"--port", "COMn", opt::Port, section::Where,
     "COM1..COM15 as the viewer names them: a link comN in\n"
     "$XDG_CONFIG_HOME/varnock/ports (default\n"
     "~/.config/varnock/ports), else the system's serial devices\n"
     "in order; looked up once, at the start"},
    {"--device", "PATH", opt::Device, section::Where, "a serial device or pseudo-terminal by its path"},
    {"--baud", "B", opt::Baud, section::Where, "line rate, 50..4000000 (115200)"},
    {"--cols", "M", opt::Cols, section::Frame, "pixels per row, 1..65535 (160)"},
    {"--rows", "N", opt::Rows, section::Frame, "rows per frame, 1..65535 (120); at most 64 MiB a frame"},
    {"--protocol", "P", opt::Protocol, section::Frame,
     "default | custom (default); custom: each row led by the\n"
     "line-start flag, which also keeps the rows in step"},
    {"--flag", "V", opt::Flag, section::Frame, "the line-start flag, 0..255 (255)"},
    {"--pixels", "FORMAT", opt::Pixels, section::Frame, "the pixel format (grey8); see Pixel formats below"},
    {"--bits", "B", opt::Bits, section::Frame,
     "significant bits of a 16-bit grey pixel, 9..16 (16);\n"
     "larger values are clamped"},
    {"--out", "DIR", opt::Out, section::Writes,
     "folder for the frame files, created when missing (.);\n"
     "files frame-000001.png, frame-000002.png, ...; a file of\n"
     "that name is replaced"},
    {"--format", "F", opt::Format, section::Writes,
     "png | bmp | pgm | pnm (png): M x N grey pixels, PNG\n"
     "8-bit grey, BMP 8 bits with a grey colour table, PGM\n"
     "binary (P5);\n"
     "colour: PNG RGB, BMP 24 bits, pnm as PPM binary (P6);\n"
     "16-bit grey: PNG 16-bit grey, PGM or pnm with maximum\n"
     "2^bits - 1, BMP 8 bits"},
    {"--colormap", "NAME", opt::Colormap, section::Writes,
     "grey | inferno | viridis | iron: single-channel pixels\n"
     "(grey8, grey16le, grey16be) as false colour (none: the\n"
     "levels as they are)"},
    {"--range", "R", opt::Range, section::Writes,
     "auto | LO:HI, with --colormap: the levels spread over the\n"
     "map, auto from each frame's lowest to highest (the full\n"
     "scale, 0 to 2^bits - 1)"},
    {"--raw", "FILE", opt::Raw, section::Writes,
     "also every byte received, in order, as it came\n"
     "(varnock-sim --replay FILE plays it back)"},
    {"--frames", "K", opt::Frames, section::Stops,
     "after K frame files; 0 = write none, only --raw (without\n"
     "end)"},
    {"--seconds", "S", opt::Seconds, section::Stops, "after S seconds, 1..2678400 (without end; 10 with --detect)"},
    {"--detect", nullptr, opt::Detect, section::Detect,
     "read for up to --seconds (less once sure) and tell the\n"
     "frame's shape: M, N, protocol, flag, pixels"},
    {"--replay", "FILE", opt::Replay, section::Detect,
     "with --detect: examine a recording (--raw FILE) instead of\n"
     "a line; a file keeps no pauses between frames"},
    {"--help", nullptr, opt::Help, section::About, "this text", "-h"},
    {"--version", nullptr, opt::Version, section::About, "the version"},
};

// What the command line named, beyond the values: for the checks that look
// at several options together.
struct Given {
    // The output folder holds a usable value even when --out is absent, so only this flag can tell
    // that the user named one.
    bool out = false;
    bool format = false;
    // Needed because pnm is stored as Pgm at first; without it a later check could not tell a
    // request for pnm, which may become Ppm, from one for pgm, which must stay grey.
    bool pnm = false;
    std::string frameOnly;  // the first option given that only recording frames takes
};

// Stores one option in out and notes in given what the later checks need. Returns the message of a
// refusal, or nothing when the value was taken. A repeated option simply overwrites the earlier
// value, which is how the last one given wins.
std::optional<std::string> apply(CaptureOptions& out, const common::OptionHelp& o, const std::string& value, Given& given)
{
    const std::string name = o.name;
    const auto id = static_cast<opt::Id>(o.id);
    // Only the first such option is kept, for the message: "--detect --cols 8 --rows 4" is refused
    // by naming --cols. It is merely noted here, since --detect may still follow. A new option
    // that only recording frames takes belongs in this list too.
    if (given.frameOnly.empty()
        && (id == opt::Cols || id == opt::Rows || id == opt::Protocol || id == opt::Flag || id == opt::Pixels
            || id == opt::Bits || id == opt::Out || id == opt::Format || id == opt::Colormap || id == opt::Range
            || id == opt::Frames))
        given.frameOnly = name;
    switch (id) {
    case opt::Port: {
        // The highest number is asked for at run time, and the message repeats the same limit, so
        // the two agree.
        const auto n = common::parseComName(value, common::highestPortName());
        if (!n)
            return "--port wants COM1 to COM" + std::to_string(common::highestPortName()) + ", not \"" + value + "\"";
        out.port = *n;
        return std::nullopt;
    }
    case opt::Device:
        if (value.empty())
            return std::string("--device wants a device path");
        out.device = common::devicePathAsGiven(value);
        return std::nullopt;
    case opt::Baud:
        return common::takeNumber(name, value, kMinBaud, kMaxBaud, out.baud);
    case opt::Cols:
    case opt::Rows:
    case opt::Protocol:
    case opt::Flag:
    case opt::Pixels:
    case opt::Bits:
        return common::applyFrameOption(name, value, out);
    case opt::Out:
        if (value.empty())
            return std::string("--out wants a folder");
        out.outDir = value;
        given.out = true;
        return std::nullopt;
    case opt::Format:
        if (value == "png")
            out.format = Format::Png;
        else if (value == "bmp")
            out.format = Format::Bmp;
        else if (value == "pgm")
            out.format = Format::Pgm;
        else if (value == "pnm")
            out.format = Format::Pgm;  // or Ppm, once the pixels are known
        else
            return "--format is png, bmp or pgm, not \"" + value + "\"";  // the usage tells of pnm
        given.format = true;
        // Assigned on each --format, not just set for pnm: after "--format pnm --format bmp" it
        // must be false again, or colour frames would be switched from Bmp to Ppm.
        given.pnm = value == "pnm";
        return std::nullopt;
    case opt::Colormap:
        out.colormap = core::colormapFromWord(value);
        if (!out.colormap)
            return "--colormap is one of " + core::colormapWords() + ", not \"" + value + "\"";
        return std::nullopt;
    case opt::Range:
        if (const auto range = core::parseLevelRange(value)) {
            out.range = *range;
            return std::nullopt;
        }
        return "--range is auto or LO:HI with whole numbers LO < HI, not \"" + value + "\"";
    case opt::Raw:
        if (value.empty())
            return std::string("--raw wants a file name");
        out.raw = value;
        return std::nullopt;
    case opt::Frames:
        // Zero is a valid count here: it asks for no frame files, and parseCaptureOptions() then
        // insists on --raw.
        return common::takeNumber(name, value, 0, UINT64_MAX, out.frames);
    case opt::Seconds:
        // The lower bound of 1 leaves 0 free to mean that no time was given, which the --detect
        // branch relies on to put in its own default.
        return common::takeNumber(name, value, 1, kMaxSeconds, out.seconds);
    case opt::Detect:
        out.detect = true;
        return std::nullopt;
    case opt::Replay:
        if (value.empty())
            return std::string("--replay wants a file name");
        out.replay = value;
        return std::nullopt;
    case opt::Help:
        out.help = true;
        return std::nullopt;
    case opt::Version:
        out.version = true;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

bool CaptureOptions::operator==(const CaptureOptions& o) const
{
    // The argument is taken by reference because std::tie keeps references: with a copy they would
    // dangle once the lambda returns.
    const auto tie = [](const CaptureOptions& c) {
        return std::tie(c.port, c.device, c.baud, c.outDir, c.format, c.raw,
                        c.frames, c.seconds, c.detect, c.replay, c.help, c.version);
    };
    // The frame settings are compared through frame(), the rest through the tuple. The ranges are
    // compared field by field, and only after both are known to be present or absent together, so
    // o.range is not read when empty.
    return frame() == o.frame() && tie(*this) == tie(o) && colormap == o.colormap
        && range.has_value() == o.range.has_value()
        && (!range || (range->automatic == o.range->automatic && range->lo == o.range->lo && range->hi == o.range->hi));
}

// The colour map is asked first, as it decides over the pixel format: grey8 through inferno is
// colour, grey8 through the grey map stays grey. Without a map, only Rgb pixels give colour.
bool CaptureOptions::writesColour() const
{
    if (colormap)
        return *colormap != core::Colormap::Grey;
    return core::pixelFormatInfo(pixels).kind == core::PictureKind::Rgb;
}

const char* formatExtension(Format format)
{
    switch (format) {
    case Format::Bmp:
        return "bmp";
    case Format::Pgm:
        return "pgm";
    case Format::Ppm:
        return "ppm";
    case Format::Png:
        // Png leaves the switch for the shared return below, which also gives the function a
        // result after the switch.
        break;
    }
    return "png";
}

// The order of the checks decides which message the user sees when several things are wrong, as
// the first refusal returns at once.
std::variant<CaptureOptions, std::string> parseCaptureOptions(const std::vector<std::string>& args)
{
    // Help and version win over everything else, so they always answer.
    for (const auto& arg : args) {
        // The whole list is scanned before any parsing, so even "--cols nonsense --help" answers.
        // A word standing where a value belongs counts too: "--out --help" prints the help. The
        // first match returns fresh options with that one flag set, and nothing else from the line
        // is kept.
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            CaptureOptions answer;
            (arg == "--version" ? answer.version : answer.help) = true;
            return answer;
        }
    }

    CaptureOptions out;
    Given given;
    // The answer has three states: true for an option with a value, false for one without, and
    // empty for a name that is not in the table.
    const auto takesValue = [](const std::string& name) -> std::optional<bool> {
        const common::OptionHelp* o = common::findOption(kOptions, name);
        return o ? std::optional<bool>(o->value != nullptr) : std::nullopt;
    };
    // The lookup is dereferenced unchecked, so this may be called only with a name that takesValue
    // found in the table.
    const auto take = [&](const std::string& name, const std::string& value) {
        return apply(out, *common::findOption(kOptions, name), value, given);
    };
    if (auto error = common::walkOptions(args, takesValue, take))
        return *error;

    // Detection has its own rules and returns from this block, so the checks on frames, colour and
    // formats below apply to recording runs only.
    if (out.detect) {
        if (!given.frameOnly.empty())
            return "--detect finds the frame itself: " + given.frameOnly + " does not go with it";
        if (!out.replay.empty() && (out.port != 0 || !out.device.empty()))
            return std::string("--replay examines a recording: --port and --device do not go with it");
        if (!out.replay.empty() && !out.raw.empty())
            return std::string("--replay examines a recording: --raw does not go with it");
        // By now --replay is known not to be mixed with a port or device, so this asks only
        // whether there is any source at all.
        if (out.replay.empty() && out.port == 0 && out.device.empty())
            return std::string("say what to examine: --port COMn, --device PATH or --replay FILE");
        if (out.port != 0 && !out.device.empty())
            return std::string("--port and --device exclude each other");
        // For a recording run 0 means no time limit; detection puts a limit in its place.
        if (out.seconds == 0)
            out.seconds = kDetectSeconds;
        return out;
    }
    if (!out.replay.empty())
        return std::string("--replay goes with --detect (varnock-sim --replay sends a recording to a port)");
    if (out.port == 0 && out.device.empty())
        return std::string("say where to read: --port COMn or --device PATH");
    if (out.port != 0 && !out.device.empty())
        return std::string("--port and --device exclude each other");
    // The frame is judged as a whole and only now, because its options may come in any order.
    if (std::string refused = common::frameRefusal(out); !refused.empty())
        return refused;
    const core::PixelFormatInfo& pixels = core::pixelFormatInfo(out.pixels);
    if (out.colormap && pixels.kind == core::PictureKind::Rgb)
        return std::string("--colormap is for single-channel pixels (grey8, grey16le, grey16be), not --pixels ")
            + pixels.word;
    if (out.range && !out.colormap)
        return std::string("--range goes with --colormap");
    // Only the upper end needs checking, since the range has LO below HI. With grey8, 0:255 passes
    // and 0:256 is refused; for 16-bit grey the limit follows --bits. Rgb pixels do not get this
    // far with a range: a range needs a map, and a map refuses Rgb.
    if (out.range && !out.range->automatic
        && out.range->hi > (pixels.kind == core::PictureKind::Grey16 ? out.deepMax() : 255u))
        return "--range " + std::to_string(out.range->lo) + ":" + std::to_string(out.range->hi)
            + " reaches past the pixels' largest level";
    // Settled after the map and the pixels are known to fit together, as both decide about colour.
    // With grey8 and inferno, pnm becomes Ppm while an explicit pgm is refused; with the grey map,
    // either stays Pgm.
    if (given.pnm && out.writesColour())
        out.format = Format::Ppm;
    else if (out.format == Format::Pgm && out.writesColour())
        return std::string("--format pgm writes grey; colour frames go to --format pnm (PPM), png or bmp");
    if (!out.writesFrames()) {
        if (out.raw.empty())
            return std::string("--frames 0 writes no frame files; it needs --raw FILE");
        // Asks what was named on the command line, not the values, because both settings hold
        // defaults that would look like a choice.
        if (given.out || given.format)
            return std::string("--frames 0 writes no frame files; --out and --format do not go with it");
    }
    return out;
}

// The lists of sections and options are handed over as the tables above, so the help follows a
// change there; only the text around them is written out here. Notes shared with the other tools
// are joined in between the literal pieces.
std::string captureUsage()
{
    return common::usageText(R"(Usage: varnock-capture (--port COMn | --device PATH) [options]
       varnock-capture (--port COMn | --device PATH | --replay FILE) --detect [--seconds S]
Records what a device sends to the Varnock viewer, without a window: each
frame as a picture file, and the bytes as they came. Frames are cut from the
stream one after another, each drawn by the viewer's own rules at one pixel a
byte: a frame starts at the first byte read (or the byte after the previous
frame) and ends at the last byte its picture used. With pixels wider than a
byte (--pixels) a frame is N rows of exactly M pixels; see Pixel formats.
)" + common::systemUsageNote() + "\n",
                             kSections, kOptions, R"(Options take their value as "--cols 8" or "--cols=8"; a repeated option counts
once, the last one given. )" + common::manualNote("varnock-capture") + R"(

Progress goes to stderr twice a second when it is a terminal; a summary line
always. Exit status: 0 when it stopped as asked, 1 when the port cannot be
opened, the device goes away or a file cannot be written (one line on stderr
says which; every file written before is intact), 2 for bad options.

)" + common::pixelsHelp());
}

}  // namespace varnock::capture
