// Soak run: the viewer against varnock-sim at full speed for a long time, with
// random valid settings and clicks; ends non-zero on a crash, a hang, memory
// past a bound or any error. The dialog runs in a child process (--worker).
#include "tests/driver/scratch_home.h"
#include "bench/e2e/soak_supervisor.h"
#include "bench/e2e/soak_worker.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

using namespace varnock::driver;

namespace {

bool isWorker(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--worker") == 0)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    // Lines go out as they are written: a log read while the run goes on, and
    // the supervisor reading the worker, both rely on it.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // The worker inherits the supervisor's temporary HOME (its ports folder
    // holds the simulator's link), so only the supervisor makes one.
    const bool worker = isWorker(argc, argv);
    std::unique_ptr<ScratchHome> home;
    if (!worker) {
        home = std::make_unique<ScratchHome>();
        if (!home->isValid()) {
            std::fprintf(stderr, "soak: no temporary folder\n");
            return kSoakSetupFailed;
        }
    }
    std::unique_ptr<QCoreApplication> app;
    if (worker)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Soak run of the viewer fed by varnock-sim at --max."));
    parser.addHelpOption();
    const QCommandLineOption minutes(QStringLiteral("minutes"), QStringLiteral("Length of the run (30)."),
                                     QStringLiteral("m"), QStringLiteral("30"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Length in seconds; wins over --minutes."),
                                     QStringLiteral("s"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the random choices (random)."),
                                  QStringLiteral("n"));
    // At --max a pseudo-terminal delivers some 90 MB/s, and the buffer is
    // emptied only on the 500 ms tick: between ticks it holds up to 2F plus
    // about 45 MB, and a growing vector holds its old block beside the new.
    // The bound allows that and still catches a steady climb.
    const QCommandLineOption bound(QStringLiteral("bound-mib"),
                                   QStringLiteral("Allowed growth of resident memory over idle, MiB (384)."),
                                   QStringLiteral("MiB"), QStringLiteral("384"));
    const QCommandLineOption hang(QStringLiteral("hang-ms"),
                                  QStringLiteral("Silence of the timer that counts as a hang, ms (2000)."),
                                  QStringLiteral("ms"), QStringLiteral("2000"));
    const QCommandLineOption workerOption(QStringLiteral("worker"), QStringLiteral("Internal: the dialog's half."));
    parser.addOptions({minutes, seconds, seed, bound, hang, workerOption});
    parser.process(*app);

    const double length = parser.isSet(seconds) ? parser.value(seconds).toDouble()
                                                : parser.value(minutes).toDouble() * 60;
    const uint32_t seedValue = parser.isSet(seed) ? parser.value(seed).toUInt() : std::random_device{}();
    if (worker)
        return runSoakWorker({std::max(1.0, length), seedValue});

    SoakOptions options;
    options.seconds = std::max(1.0, length);
    options.seed = seedValue;
    options.boundMiB = std::max(1, parser.value(bound).toInt());
    options.hangMs = std::max(500, parser.value(hang).toInt());
    return runSoakSupervisor(QCoreApplication::applicationFilePath(), options);
}
