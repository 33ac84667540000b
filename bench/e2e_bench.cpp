// End-to-end figures of the viewer fed by varnock-sim: ingest rate, latency,
// CPU cost at line rate and memory, each against a baseline of the same run.
#include "bench/e2e/figures.h"
#include "serial/port_map.h"
#include "tests/driver/recording_prompter.h"
#include "tests/driver/scratch_home.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

using namespace varnock::driver;

int main(int argc, char** argv)
{
    // Made before the application object so that nothing Qt sets up at start sees the real home
    // folder, and, being the first local, destroyed after everything that may still use it.
    const ScratchHome home;
    if (!home.isValid()) {
        std::fprintf(stderr, "e2e_bench: no temporary folder\n");
        return 2;
    }
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("End-to-end figures of the viewer fed by varnock-sim."));
    parser.addHelpOption();
    const QCommandLineOption figure(QStringLiteral("figure"),
                                    QStringLiteral("all, ingest, latency, cost or memory (all)."),
                                    QStringLiteral("name"), QStringLiteral("all"));
    const QCommandLineOption rounds(QStringLiteral("rounds"), QStringLiteral("Rounds of the ingest and cost figures (3)."),
                                    QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption ingestSeconds(QStringLiteral("ingest-seconds"),
                                           QStringLiteral("Length of an ingest round (5)."), QStringLiteral("s"),
                                           QStringLiteral("5"));
    const QCommandLineOption latencyFrames(QStringLiteral("latency-frames"),
                                           QStringLiteral("Frames per latency case (50)."), QStringLiteral("n"),
                                           QStringLiteral("50"));
    const QCommandLineOption costSeconds(QStringLiteral("cost-seconds"),
                                         QStringLiteral("Streaming time, and idle time, of a cost round (10)."),
                                         QStringLiteral("s"), QStringLiteral("10"));
    const QCommandLineOption memorySeconds(QStringLiteral("memory-seconds"),
                                           QStringLiteral("Streaming time of the memory figure (60)."),
                                           QStringLiteral("s"), QStringLiteral("60"));
    const QCommandLineOption memoryBaud(QStringLiteral("memory-baud"),
                                        QStringLiteral("Line rate of the memory figure; 0 streams at full speed (0)."),
                                        QStringLiteral("baud"), QStringLiteral("0"));
    parser.addOptions({figure, rounds, ingestSeconds, latencyFrames, costSeconds, memorySeconds, memoryBaud});
    // Ends the process itself after --help or on an unknown option, so the code below sees only
    // options that parsed.
    parser.process(app);

    FigureOptions options;
    // Text that is not a number converts to 0, so the lower bounds below catch it together with
    // values that are too small: --rounds abc and --rounds -2 both give 1 round, not the default
    // of 3.
    options.rounds = std::max(1, parser.value(rounds).toInt());
    options.ingestSeconds = std::max(0.5, parser.value(ingestSeconds).toDouble());
    options.latencyFrames = std::max(1, parser.value(latencyFrames).toInt());
    options.costSeconds = std::max(1.0, parser.value(costSeconds).toDouble());
    options.memorySeconds = std::max(1.0, parser.value(memorySeconds).toDouble());
    // The floor is 0 here, not 1, because 0 is a meaningful value: full speed.
    options.memoryBaud = std::max(0, parser.value(memoryBaud).toInt());

    // Only the run's own pseudo-terminals are ports, never the machine's.
    varnock::serial::PortMap::setSystemDeviceLister([] { return QStringList(); });
    // Declared ahead of the loop so that it lives through every figure; the boxes it recorded are
    // printed after the last one.
    RecordingPrompter prompter;

    const QString which = parser.value(figure);
    bool ok = true;
    // Tells a misspelt name from a run that passed: with no match, ok would still be true and the
    // exit code 0.
    bool known = false;
    // Memory first: it wants a heap that earlier figures have not grown.
    const std::pair<const char*, bool (*)(const FigureOptions&)> figures[] = {
        {"memory", measureMemory}, {"ingest", measureIngest}, {"latency", measureLatency}, {"cost", measureCost}};
    for (const auto& [name, measure] : figures) {
        if (which != QLatin1String("all") && which != QLatin1String(name))
            continue;
        known = true;
        // The call stands left of && so that a figure still runs after an earlier one has failed;
        // the other way round, the first failure would skip the rest.
        ok = measure(options) && ok;
        // Output to a pipe or file is held back in a buffer; this shows each figure as soon as it
        // is done.
        std::fflush(stdout);
    }
    if (!known) {
        std::fprintf(stderr, "e2e_bench: no figure \"%s\"\n", qPrintable(which));
        // Exit code 2 means that nothing was measured, here or for the missing folder above; 1
        // means that a figure failed.
        return 2;
    }
    // Recorded boxes are reported for the reader and leave the exit code as it is.
    for (const RecordedMessage& message : prompter.messages)
        std::printf("message box: %s: %s\n", qPrintable(message.caption), qPrintable(message.text));
    return ok ? 0 : 1;
}
