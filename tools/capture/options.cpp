#include "tools/capture/options.h"

#include "tools/common/option_words.h"

#include <tuple>

namespace varnock::capture {
namespace {

enum class Opt { Port, Device, Baud, Cols, Rows, Protocol, Flag, Out, Format, Raw, Frames, Seconds, Help, Version };

struct OptName {
    const char* name;
    Opt opt;
    bool takesValue;
};

constexpr OptName kOptions[] = {
    {"--port", Opt::Port, true},         {"--device", Opt::Device, true}, {"--baud", Opt::Baud, true},
    {"--cols", Opt::Cols, true},         {"--rows", Opt::Rows, true},     {"--protocol", Opt::Protocol, true},
    {"--flag", Opt::Flag, true},         {"--out", Opt::Out, true},       {"--format", Opt::Format, true},
    {"--raw", Opt::Raw, true},           {"--frames", Opt::Frames, true}, {"--seconds", Opt::Seconds, true},
    {"--help", Opt::Help, false},        {"-h", Opt::Help, false},        {"--version", Opt::Version, false},
};

const OptName* findOption(const std::string& name)
{
    for (const auto& o : kOptions) {
        if (name == o.name)
            return &o;
    }
    return nullptr;
}

// What the command line named, beyond the values: for the checks that look
// at several options together.
struct Given {
    bool out = false;
    bool format = false;
};

std::optional<std::string> apply(CaptureOptions& out, const OptName& o, const std::string& value, Given& given)
{
    const std::string name = o.name;
    switch (o.opt) {
    case Opt::Port: {
        const auto n = common::parseComName(value, kMaxPort);
        if (!n)
            return "--port wants COM1 to COM" + std::to_string(kMaxPort) + ", not \"" + value + "\"";
        out.port = *n;
        return std::nullopt;
    }
    case Opt::Device:
        if (value.empty())
            return std::string("--device wants a device path");
        out.device = common::devicePathAsGiven(value);
        return std::nullopt;
    case Opt::Baud:
        return common::takeNumber(name, value, kMinBaud, kMaxBaud, out.baud);
    case Opt::Cols:
    case Opt::Rows:
    case Opt::Protocol:
    case Opt::Flag:
        return common::applyFrameOption(name, value, {out.cols, out.rows, out.protocol, out.flag});
    case Opt::Out:
        if (value.empty())
            return std::string("--out wants a folder");
        out.outDir = value;
        given.out = true;
        return std::nullopt;
    case Opt::Format:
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
    case Opt::Raw:
        if (value.empty())
            return std::string("--raw wants a file name");
        out.raw = value;
        return std::nullopt;
    case Opt::Frames:
        return common::takeNumber(name, value, 0, UINT64_MAX, out.frames);
    case Opt::Seconds:
        return common::takeNumber(name, value, 1, kMaxSeconds, out.seconds);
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
        const OptName* o = findOption(name);
        return o ? std::optional<bool>(o->takesValue) : std::nullopt;
    };
    const auto take = [&](const std::string& name, const std::string& value) {
        return apply(out, *findOption(name), value, given);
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
    return R"(Usage: varnock-capture (--port COMn | --device PATH) [options]
Records what a device sends to the Varnock viewer, without a window: each
frame as a picture file, and the bytes as they came. Frames are cut from the
stream one after another, each drawn by the viewer's own rules at one pixel a
byte: a frame starts at the first byte read (or the byte after the previous
frame) and ends at the last byte its picture used.

Where it reads (the line is set to --baud, 8 data bits, no parity, 1 stop bit):
  --port COMn       COM1..COM15 as the viewer names them: a link comN in
                    $XDG_CONFIG_HOME/varnock/ports (default
                    ~/.config/varnock/ports), else the system's serial devices
                    in order; looked up once, at the start
  --device PATH     a serial device or pseudo-terminal by its path
  --baud B          line rate, 50..4000000 (115200)

What a frame is, as in the viewer:
  --cols M          pixels per row, 1..65535 (160)
  --rows N          rows per frame, 1..65535 (120); at most 64 MiB a frame
  --protocol P      default | custom (default); custom: each row led by the
                    line-start flag, which also keeps the rows in step
  --flag V          the line-start flag, 0..255 (255)

What it writes:
  --out DIR         folder for the frame files, created when missing (.);
                    files frame-000001.png, frame-000002.png, ...; a file of
                    that name is replaced
  --format F        png | bmp | pgm (png): M x N grey pixels, PNG 8-bit grey,
                    BMP 8 bits with a grey colour table, PGM binary (P5)
  --raw FILE        also every byte received, in order, as it came
                    (varnock-sim --replay FILE plays it back)
  Files appear whole or not at all. Pixels a frame does not reach are black.
  Two frames' worth of bytes that make no whole frame (rows that never end in
  the custom protocol) are dropped, as the viewer's automatic clear drops them.

When it stops (exit status 0):
  --frames K        after K frame files; 0 = write none, only --raw (without
                    end)
  --seconds S       after S seconds, 1..2678400 (without end)
  SIGINT, SIGTERM or SIGHUP (Ctrl-C): at once; the frame being written is
                    finished, frames still queued are dropped (the summary
                    counts them); a second one ends it without waiting for
                    that frame (exit status 128 + the signal's number, 130
                    for Ctrl-C); the raw file holds every byte read
  Bytes at the end that do not make a whole frame are in the raw file only.

  -h, --help        this text
  --version         the version
Options take their value as "--cols 8" or "--cols=8"; a repeated option counts
once, the last one given.

Progress goes to stderr twice a second when it is a terminal; a summary line
always. Exit status: 0 when it stopped as asked, 1 when the port cannot be
opened, the device goes away or a file cannot be written (one line on stderr
says which; every file written before is intact), 2 for bad options.
)";
}

}  // namespace varnock::capture
