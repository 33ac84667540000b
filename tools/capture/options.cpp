#include "tools/capture/options.h"

#include "tools/common/option_words.h"
#include "tools/common/usage.h"

#include <tuple>

namespace varnock::capture {
namespace {

namespace opt {
enum Id { Port, Device, Baud, Cols, Rows, Protocol, Flag, Out, Format, Raw, Frames, Seconds, Help, Version };
}
namespace section {
enum Id { Where, Frame, Writes, Stops, About };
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
    {},
};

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
    {"--out", "DIR", opt::Out, section::Writes,
     "folder for the frame files, created when missing (.);\n"
     "files frame-000001.png, frame-000002.png, ...; a file of\n"
     "that name is replaced"},
    {"--format", "F", opt::Format, section::Writes,
     "png | bmp | pgm (png): M x N grey pixels, PNG 8-bit grey,\n"
     "BMP 8 bits with a grey colour table, PGM binary (P5)"},
    {"--raw", "FILE", opt::Raw, section::Writes,
     "also every byte received, in order, as it came\n"
     "(varnock-sim --replay FILE plays it back)"},
    {"--frames", "K", opt::Frames, section::Stops,
     "after K frame files; 0 = write none, only --raw (without\n"
     "end)"},
    {"--seconds", "S", opt::Seconds, section::Stops, "after S seconds, 1..2678400 (without end)"},
    {"--help", nullptr, opt::Help, section::About, "this text", "-h"},
    {"--version", nullptr, opt::Version, section::About, "the version"},
};

// What the command line named, beyond the values: for the checks that look
// at several options together.
struct Given {
    bool out = false;
    bool format = false;
};

std::optional<std::string> apply(CaptureOptions& out, const common::OptionHelp& o, const std::string& value, Given& given)
{
    const std::string name = o.name;
    switch (static_cast<opt::Id>(o.id)) {
    case opt::Port: {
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
        return common::applyFrameOption(name, value, {out.cols, out.rows, out.protocol, out.flag});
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
        else
            return "--format is png, bmp or pgm, not \"" + value + "\"";
        given.format = true;
        return std::nullopt;
    case opt::Raw:
        if (value.empty())
            return std::string("--raw wants a file name");
        out.raw = value;
        return std::nullopt;
    case opt::Frames:
        return common::takeNumber(name, value, 0, UINT64_MAX, out.frames);
    case opt::Seconds:
        return common::takeNumber(name, value, 1, kMaxSeconds, out.seconds);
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
    const auto tie = [](const CaptureOptions& c) {
        return std::tie(c.port, c.device, c.baud, c.cols, c.rows, c.protocol, c.flag, c.outDir, c.format, c.raw,
                        c.frames, c.seconds, c.help, c.version);
    };
    return tie(*this) == tie(o);
}

const char* formatExtension(Format format)
{
    switch (format) {
    case Format::Bmp:
        return "bmp";
    case Format::Pgm:
        return "pgm";
    case Format::Png:
        break;
    }
    return "png";
}

std::variant<CaptureOptions, std::string> parseCaptureOptions(const std::vector<std::string>& args)
{
    // Help and version win over everything else, so they always answer.
    for (const auto& arg : args) {
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            CaptureOptions answer;
            (arg == "--version" ? answer.version : answer.help) = true;
            return answer;
        }
    }

    CaptureOptions out;
    Given given;
    const auto takesValue = [](const std::string& name) -> std::optional<bool> {
        const common::OptionHelp* o = common::findOption(kOptions, name);
        return o ? std::optional<bool>(o->value != nullptr) : std::nullopt;
    };
    const auto take = [&](const std::string& name, const std::string& value) {
        return apply(out, *common::findOption(kOptions, name), value, given);
    };
    if (auto error = common::walkOptions(args, takesValue, take))
        return *error;

    if (out.port == 0 && out.device.empty())
        return std::string("say where to read: --port COMn or --device PATH");
    if (out.port != 0 && !out.device.empty())
        return std::string("--port and --device exclude each other");
    if (wireFrameSize(out.cols, out.rows, out.protocol) > kMaxFrameBytes)
        return "a frame of " + std::to_string(out.cols) + " x " + std::to_string(out.rows)
            + " is larger than 64 MiB";
    if (!out.writesFrames()) {
        if (out.raw.empty())
            return std::string("--frames 0 writes no frame files; it needs --raw FILE");
        if (given.out || given.format)
            return std::string("--frames 0 writes no frame files; --out and --format do not go with it");
    }
    return out;
}

std::string captureUsage()
{
    return common::usageText(R"(Usage: varnock-capture (--port COMn | --device PATH) [options]
Records what a device sends to the Varnock viewer, without a window: each
frame as a picture file, and the bytes as they came. Frames are cut from the
stream one after another, each drawn by the viewer's own rules at one pixel a
byte: a frame starts at the first byte read (or the byte after the previous
frame) and ends at the last byte its picture used.
)" + common::systemUsageNote() + "\n",
                             kSections, kOptions, R"(Options take their value as "--cols 8" or "--cols=8"; a repeated option counts
once, the last one given. )" + common::manualNote("varnock-capture") + R"(

Progress goes to stderr twice a second when it is a terminal; a summary line
always. Exit status: 0 when it stopped as asked, 1 when the port cannot be
opened, the device goes away or a file cannot be written (one line on stderr
says which; every file written before is intact), 2 for bad options.
)");
}

}  // namespace varnock::capture
