// varnock-capture --detect over a table of streams the simulator's own code
// makes (its option parser, picture loader and frame encoder: its patterns
// and photographs, many sizes, both protocols, several flags, with and
// without pauses, in each --pixels format asked), fed to the analysis as the line
// would bring them: B / 10 bytes a second in the simulator's 10 ms pieces,
// the reader starting in the middle of a frame, looking again each time the
// bytes have grown by half and stopping once sure, as the recorder does.
// Prints per stream what it answered, then the share of exact answers, the
// confident wrong answers (the goal is none), and the CPU time of one
// analysis of 10 s of a 921600-baud stream against one plain pass over the
// same bytes.
#include "tools/capture/detect/report.h"
#include "tools/capture/detect/shape.h"
#include "tools/sim/frames.h"
#include "tools/sim/image.h"
#include "tools/sim/options.h"
#include "core/pixel_formats.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using namespace varnock;
using core::PixelFormat;
using capture::detect::Shape;
using common::Protocol;

namespace {

constexpr Protocol D = Protocol::Default;
constexpr Protocol C = Protocol::Custom;

// What a right answer is for a stream.
enum class Expect {
    Exact,    // M, N, protocol, flag and pixels
    Alike,    // a still picture whose rows are all alike: a flag is a column like any other and,
              // without pauses, N is not in the bytes; right is "not sure" with the truth among
              // the guesses (N unknown counts when there are no pauses)
    Nothing,  // noise: "cannot tell" (or at least not sure)
    NoRows,   // a ramp over the whole frame (16-bit gradient): nothing repeats at M, so right is "not sure"
};

struct Case {
    const char* source;  // a pattern's name, or a picture file in the pictures folder
    int cols;
    int rows;
    Protocol protocol;
    int flag;
    int gapMs;
    const char* pixels;  // grey8, grey16le, grey16be, rgb565le, rgb565be
    uint32_t baud;
    Expect expect;
    bool inShort;        // also in the short form the test command runs
};

// One line a stream, as varnock-sim's options: the pattern or picture, M x N,
// protocol, flag, gap, --pixels and --baud.
const Case kCases[] = {
    // Patterns.
    {"gradient", 160, 120, D, 255, 100, "grey8", 921600, Expect::Alike, true},
    {"gradient", 160, 120, D, 255, 0, "grey8", 921600, Expect::Alike, true},
    {"gradient", 8, 8, D, 255, 50, "grey8", 115200, Expect::Alike, false},
    {"gradient", 640, 480, D, 255, 80, "grey8", 4000000, Expect::Alike, false},
    {"bars", 320, 240, D, 255, 60, "grey8", 921600, Expect::Exact, false},
    {"bars", 200, 50, C, 255, 0, "grey8", 921600, Expect::Alike, true},
    {"bars", 100, 300, C, 170, 50, "grey8", 921600, Expect::Alike, false},
    {"checker", 160, 120, D, 255, 100, "grey8", 921600, Expect::Exact, false},
    {"checker", 96, 64, C, 255, 40, "grey8", 921600, Expect::Exact, true},
    {"checker", 64, 64, C, 0, 50, "grey8", 460800, Expect::Exact, false},
    {"moving", 160, 120, D, 255, 0, "grey8", 921600, Expect::Exact, true},
    {"moving", 160, 120, C, 255, 0, "grey8", 921600, Expect::Exact, false},
    {"moving", 8, 8, D, 255, 0, "grey8", 115200, Expect::Exact, false},
    {"moving", 320, 200, C, 1, 0, "grey8", 2000000, Expect::Exact, false},
    {"moving", 1280, 1024, D, 255, 0, "grey8", 4000000, Expect::Exact, false},
    {"moving", 128, 32, C, 128, 30, "grey8", 921600, Expect::Exact, false},
    {"noise", 160, 120, D, 255, 0, "grey8", 921600, Expect::Nothing, true},
    {"noise", 320, 240, D, 255, 100, "grey8", 921600, Expect::Nothing, false},
    {"noise", 64, 48, C, 255, 50, "grey8", 921600, Expect::Exact, false},
    // Photographs.
    {"camera.png", 160, 120, D, 255, 0, "grey8", 921600, Expect::Exact, true},
    {"camera.png", 160, 120, C, 255, 0, "grey8", 921600, Expect::Exact, false},
    {"camera.png", 8, 8, D, 255, 0, "grey8", 115200, Expect::Exact, false},
    {"camera.png", 8, 8, C, 255, 20, "grey8", 115200, Expect::Exact, false},
    {"camera.png", 1280, 1024, D, 255, 200, "grey8", 4000000, Expect::Exact, false},
    {"astronaut.png", 320, 240, D, 255, 0, "grey8", 921600, Expect::Exact, true},
    {"astronaut.png", 240, 320, C, 200, 0, "grey8", 921600, Expect::Exact, false},
    {"astronaut.png", 1024, 768, C, 255, 0, "grey8", 4000000, Expect::Exact, false},
    {"coffee.png", 400, 300, D, 255, 100, "grey8", 921600, Expect::Exact, false},
    {"coffee.png", 33, 17, D, 255, 0, "grey8", 115200, Expect::Exact, true},
    {"coffee.png", 33, 17, C, 10, 0, "grey8", 115200, Expect::Exact, false},
    {"chelsea.png", 451, 300, D, 255, 0, "grey8", 2000000, Expect::Exact, false},
    {"chelsea.png", 128, 128, C, 255, 40, "grey8", 921600, Expect::Exact, false},
    {"moon.png", 256, 256, D, 255, 0, "grey8", 921600, Expect::Exact, false},
    {"moon.png", 512, 64, C, 99, 0, "grey8", 921600, Expect::Exact, false},
    {"coins.png", 384, 303, D, 255, 0, "grey8", 2000000, Expect::Exact, false},
    {"coins.png", 16, 640, C, 255, 0, "grey8", 921600, Expect::Exact, false},
    {"horse.png", 200, 150, D, 255, 0, "grey8", 921600, Expect::Exact, false},
    {"page.png", 191, 96, D, 255, 0, "grey8", 921600, Expect::Exact, false},
    {"page.png", 640, 480, C, 255, 70, "grey8", 4000000, Expect::Exact, false},
    {"text.png", 448, 172, D, 255, 0, "grey8", 921600, Expect::Exact, false},
    {"brick.png", 120, 160, D, 255, 0, "grey8", 921600, Expect::Exact, false},
    {"gravel.png", 160, 160, C, 255, 0, "grey8", 921600, Expect::Exact, false},
    {"grass.png", 300, 200, D, 255, 0, "grey8", 921600, Expect::Exact, false},
    {"motorcycle_left.png", 720, 576, D, 255, 0, "grey8", 4000000, Expect::Exact, false},
    {"motorcycle_left.png", 8, 64, D, 255, 0, "grey8", 115200, Expect::Exact, false},
    {"cell.png", 64, 8, C, 255, 0, "grey8", 115200, Expect::Exact, false},
    // Two bytes a pixel, as the simulator's --pixels sends them: pixel bytes
    // equal to the flag go as they are.
    {"camera.png", 160, 120, D, 255, 50, "grey16le", 921600, Expect::Exact, true},
    {"astronaut.png", 320, 240, C, 255, 0, "grey16be", 2000000, Expect::Exact, false},
    {"coffee.png", 160, 120, C, 255, 0, "rgb565le", 921600, Expect::Exact, true},
    {"chelsea.png", 200, 100, D, 255, 60, "rgb565be", 921600, Expect::Exact, false},
    {"camera.png", 128, 96, C, 0, 0, "grey16le", 921600, Expect::Exact, false},
    {"moon.png", 256, 128, D, 255, 40, "grey16be", 921600, Expect::Exact, false},
    {"page.png", 200, 150, C, 7, 30, "grey16be", 921600, Expect::Exact, false},
    {"astronaut.png", 240, 180, C, 7, 30, "rgb565be", 921600, Expect::Exact, true},
    {"coffee.png", 300, 200, D, 255, 0, "rgb565le", 2000000, Expect::Exact, false},
    {"chelsea.png", 96, 64, C, 128, 20, "rgb565le", 921600, Expect::Exact, false},
    {"gradient", 160, 120, D, 255, 50, "grey16le", 921600, Expect::NoRows, false},
    {"moving", 160, 120, C, 255, 0, "rgb565le", 921600, Expect::Exact, false},
    {"bars", 160, 120, D, 255, 50, "rgb565be", 921600, Expect::Alike, false},
    {"noise", 160, 120, D, 255, 0, "grey16le", 921600, Expect::Nothing, false},
};

PixelFormat pixelsOf(const std::string& word)
{
    return core::pixelFormatFromWord(word).value();
}

bool isPicture(const Case& c)
{
    return QFileInfo(QString::fromUtf8(c.source)).suffix() == QStringLiteral("png");
}

// The stream's varnock-sim command line; the simulator's own parser turns it
// into its options, so each line of the table is a stream one could send.
std::vector<std::string> simArguments(const Case& c, const QDir& pictures)
{
    std::vector<std::string> args = {"--cols",     std::to_string(c.cols),
                                     "--rows",     std::to_string(c.rows),
                                     "--protocol", c.protocol == C ? "custom" : "default",
                                     "--flag",     std::to_string(c.flag),
                                     "--pixels",   c.pixels,
                                     "--gap",      std::to_string(c.gapMs),
                                     "--baud",     std::to_string(c.baud)};
    if (isPicture(c))
        args.insert(args.end(), {"--image", pictures.filePath(QString::fromUtf8(c.source)).toStdString()});
    else
        args.insert(args.end(), {"--pattern", c.source});
    return args;
}

// The simulator's frames for the stream: its options parsed, its picture
// loaded and its frames encoded by the code varnock-sim runs. On failure:
// nothing, and error says why.
std::optional<sim::FrameSource> framesOf(const Case& c, const QDir& pictures, std::string* error)
{
    const auto parsed = sim::parseSimOptions(simArguments(c, pictures));
    if (const auto* refused = std::get_if<std::string>(&parsed)) {
        *error = *refused;
        return std::nullopt;
    }
    const sim::SimOptions& options = std::get<sim::SimOptions>(parsed);
    if (options.image.empty())
        return sim::FrameSource(options);
    QString why;
    auto picture = sim::loadFramePicture(QString::fromStdString(options.image), options.frame(), &why);
    if (!picture) {
        *error = why.toStdString();
        return std::nullopt;
    }
    return sim::FrameSource(options, std::move(*picture));
}

struct Outcome {
    capture::detect::Verdict verdict;
    double answeredAt = 0;   // stream seconds when it stopped
    double frameSeconds = 0; // one frame and its gap on the line
    double cpu = 0;          // seconds of analysis
    int looks = 0;
};

double cpuNow()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// The line as the recorder sees it: pieces of 10 ms of bytes, a pause after
// each frame, the first frame joined a third of the way in.
Outcome listen(const Case& c, sim::FrameSource& frames, double seconds)
{
    Outcome out;
    const double bytesPerSecond = c.baud / 10.0;
    const uint64_t piece = std::clamp<uint64_t>(static_cast<uint64_t>(bytesPerSecond / 100), 1, 4096);
    capture::detect::Stream stream;
    stream.baud = c.baud;
    double now = 0;
    uint64_t frame = 0;
    uint64_t lastLook = 0;
    std::vector<uint8_t> current = frames.frame(0);
    uint64_t at = current.size() / 3;
    out.frameSeconds = static_cast<double>(current.size()) / bytesPerSecond + c.gapMs / 1000.0;
    for (;;) {
        const uint64_t take = std::min<uint64_t>(piece, current.size() - at);
        stream.bytes.insert(stream.bytes.end(), current.begin() + static_cast<std::ptrdiff_t>(at),
                            current.begin() + static_cast<std::ptrdiff_t>(at + take));
        at += take;
        now += static_cast<double>(take) / bytesPerSecond;
        stream.arrivals.push_back({stream.bytes.size(), now});
        if (at == current.size()) {
            ++frame;
            now += c.gapMs / 1000.0;
            current = frames.frame(frame);
            at = 0;
        }
        const bool last = now >= seconds;
        if (capture::detect::timeToLook(stream.bytes.size(), lastLook) || last) {
            lastLook = stream.bytes.size();
            const double before = cpuNow();
            out.verdict = capture::detect::detectShape(stream);
            out.cpu += cpuNow() - before;
            ++out.looks;
            if (out.verdict.sure || last)
                break;
        }
    }
    out.answeredAt = now;
    return out;
}

Shape truthOf(const Case& c)
{
    Shape s;
    s.cols = c.cols;
    s.rows = c.rows;
    s.protocol = c.protocol;
    s.flag = static_cast<uint8_t>(c.flag);
    s.pixels = pixelsOf(c.pixels);
    return s;
}

struct Tally {
    int withN = 0, exact = 0, confidentWrong = 0, sure = 0, alike = 0, alikeRight = 0, noise = 0, noiseRight = 0,
        noRows = 0, noRowsRight = 0, skipped = 0;
    std::vector<double> framesToAnswer;  // frames' time until a sure answer
};

// One analysis of 10 s of a 921600-baud stream (a photograph, 320 x 240,
// with pauses) against one pass that adds the same bytes up.
void measureCost(sim::FrameSource& photo, int repeats)
{
    const Case c{"camera.png", 320, 240, D, 255, 40, "grey8", 921600, Expect::Exact, true};
    capture::detect::Stream stream;
    stream.baud = c.baud;
    const double bytesPerSecond = c.baud / 10.0;
    double now = 0;
    for (uint64_t frame = 0; now < 10.0; ++frame) {
        const std::vector<uint8_t> bytes = photo.frame(frame);
        for (uint64_t at = 0; at < bytes.size(); at += 921) {
            const uint64_t take = std::min<uint64_t>(921, bytes.size() - at);
            stream.bytes.insert(stream.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                bytes.begin() + static_cast<std::ptrdiff_t>(at + take));
            now += static_cast<double>(take) / bytesPerSecond;
            stream.arrivals.push_back({stream.bytes.size(), now});
        }
        now += c.gapMs / 1000.0;
    }
    stream.bytes.resize(std::min<std::size_t>(stream.bytes.size(), 921600));
    std::vector<double> analysis, plain;
    volatile uint64_t sink = 0;
    bool sure = true;
    for (int i = 0; i < repeats; ++i) {
        double before = cpuNow();
        uint64_t sum = 0;
        for (int pass = 0; pass < 100; ++pass)
            for (const uint8_t b : stream.bytes)
                sum += b ^ static_cast<uint8_t>(pass);
        sink = sink + sum;
        plain.push_back((cpuNow() - before) / 100);
        before = cpuNow();
        const auto verdict = capture::detect::detectShape(stream);
        analysis.push_back(cpuNow() - before);
        sure = sure && verdict.sure;
    }
    std::sort(analysis.begin(), analysis.end());
    std::sort(plain.begin(), plain.end());
    const double a = analysis[analysis.size() / 2], p = plain[plain.size() / 2];
    std::printf("cost: one analysis of 10 s of a 921600-baud stream (%zu bytes, %s): %.3f s CPU (median of %d); "
                "one plain pass over the bytes %.5f s; ratio %.0f\n",
                stream.bytes.size(), sure ? "answered sure" : "NOT sure", a, repeats, p, p > 0 ? a / p : 0.0);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("varnock-capture --detect over a table of simulated streams."));
    parser.addHelpOption();
    const QCommandLineOption pictures(QStringLiteral("pictures"),
                                      QStringLiteral("Folder of the photographs (scripts/fetch_pictures.sh)."),
                                      QStringLiteral("dir"));
    const QCommandLineOption shortForm(QStringLiteral("short"), QStringLiteral("Only the streams marked short."));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Longest listen, --seconds (10)."),
                                     QStringLiteral("s"), QStringLiteral("10"));
    const QCommandLineOption only(QStringLiteral("only"), QStringLiteral("Only the streams of these numbers, e.g. 3,17."),
                                  QStringLiteral("list"));
    parser.addOptions({pictures, shortForm, seconds, only});
    parser.process(app);
    const QDir pictureDir(parser.value(pictures));
    const double limit = std::max(1.0, parser.value(seconds).toDouble());

    Tally t;
    const auto load = [&](const Case& c) {
        std::string error;
        auto frames = framesOf(c, pictureDir, &error);
        if (!frames)
            std::printf("  %-20s %4d x %-4d skipped: %s\n", c.source, c.cols, c.rows, error.c_str());
        return frames;
    };

    int number = 0;
    for (const Case& c : kCases) {
        ++number;
        if ((parser.isSet(shortForm) && !c.inShort)
            || (parser.isSet(only) && !parser.value(only).split(u',').contains(QString::number(number))))
            continue;
        auto frames = load(c);
        if (!frames) {
            ++t.skipped;
            continue;
        }
        const Outcome o = listen(c, *frames, limit);
        const Shape truth = truthOf(c);
        const auto& v = o.verdict;
        const bool top = v.structure && !v.guesses.empty() && v.guesses.front() == truth;
        const char* mark = "";
        switch (c.expect) {
        case Expect::Exact:
            ++t.withN;
            t.exact += top ? 1 : 0;
            mark = top ? "exact" : "MISSED";
            if (top && v.sure)
                t.framesToAnswer.push_back(o.answeredAt / o.frameSeconds);
            break;
        case Expect::Alike: {
            ++t.alike;
            bool among = false;
            for (const Shape& g : v.guesses)
                among = among || (g.cols == truth.cols && g.protocol == truth.protocol
                                  && (g.rows == truth.rows || (g.rows == 0 && c.gapMs == 0)));
            t.alikeRight += among && !v.sure ? 1 : 0;
            mark = among && !v.sure ? "rows alike: not sure, the truth among the guesses" : "MISSED";
            break;
        }
        case Expect::Nothing:
            ++t.noise;
            t.noiseRight += !v.sure ? 1 : 0;
            mark = !v.structure ? "cannot tell" : (v.sure ? "WRONG" : "not sure");
            break;
        case Expect::NoRows:
            ++t.noRows;
            t.noRowsRight += !v.sure ? 1 : 0;
            mark = v.sure ? "MISSED" : "no row length in the bytes: not sure";
            break;
        }
        const bool wrong = v.sure && !top;
        t.confidentWrong += wrong ? 1 : 0;
        t.sure += v.sure ? 1 : 0;
        const std::string answer =
            v.structure ? capture::detect::optionsLine(v.guesses.front()) : std::string("no structure");
        std::printf("%2d %-20s %4d x %-4d %-7s flag %3d gap %3d %-8s %7u baud: %s %s, %s after %.2f s (%.1f frames), "
                    "%d looks, %.3f s CPU\n",
                    number, c.source, c.cols, c.rows, c.protocol == C ? "custom" : "default", c.flag, c.gapMs,
                    c.pixels, c.baud, v.sure ? "sure" : "not sure", answer.c_str(), mark, o.answeredAt,
                    o.answeredAt / o.frameSeconds, o.looks, o.cpu);
        if (wrong || std::string(mark) == "MISSED" || (c.expect == Expect::Exact && !(top && v.sure))) {
            std::printf("     evidence: %s\n", v.evidence.c_str());
            for (const auto& doubt : v.doubts)
                std::printf("     doubt: %s\n", doubt.c_str());
        }
        std::fflush(stdout);
    }

    std::sort(t.framesToAnswer.begin(), t.framesToAnswer.end());
    const double medianFrames = t.framesToAnswer.empty() ? 0 : t.framesToAnswer[t.framesToAnswer.size() / 2];
    const double share = t.withN ? 100.0 * t.exact / t.withN : 0;
    std::printf("\nresult: exact M and N in %d of %d streams that carry them (%.1f %%, goal >= 95 %%); "
                "%d of %d still pictures of rows all alike not sure with the truth among the guesses; noise not sure in %d of %d; "
                "streams without a row length not sure in %d of %d; "
                "%d sure answers, %d of them wrong (goal 0); sure answers came after %.1f frames' time (median)%s\n",
                t.exact, t.withN, share, t.alikeRight, t.alike, t.noiseRight, t.noise, t.noRowsRight, t.noRows, t.sure,
                t.confidentWrong,
                medianFrames, t.skipped ? "; SOME STREAMS SKIPPED" : "");
    if (!parser.isSet(shortForm)) {
        const Case c{"camera.png", 320, 240, D, 255, 40, "grey8", 921600, Expect::Exact, true};
        if (auto photo = load(c))
            measureCost(*photo, 5);
    }
    const bool ok = t.confidentWrong == 0 && t.noiseRight == t.noise && t.alikeRight == t.alike
        && t.noRowsRight == t.noRows && t.skipped == 0
        && (parser.isSet(shortForm) ? t.exact == t.withN : share >= 95.0);
    return ok ? 0 : 1;
}
