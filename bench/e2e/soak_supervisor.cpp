/*
 * Runs the simulator and a worker process, and judges the worker from outside, so that a crash or
 * a blocked event loop cannot take the judge down with it. Facts arrive three ways: lines on the
 * worker's standard output, a 100 ms timer that reads its resident memory and checks its silence,
 * and the signal that it has ended. All three run on this process's event loop and share
 * m_verdict, where the first failure stands. The worker's end quits the loop, after which the
 * totals are printed and the verdict becomes the exit code.
 */
#include "bench/e2e/soak_supervisor.h"

#include "bench/e2e/bench_dialog.h"
#include "tests/driver/event_loop.h"
#include "tests/driver/proc_status.h"
#include "tests/driver/sim_child.h"

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace varnock::driver;

namespace {

// The one box a run of random clicks is expected to meet: show pressed
// before a row has come.
const QString kNoRowYet = QStringLiteral("无法显示: 尚未接收到一行图像数据!");

// Handles one run: run() is called once, and the counters start from their initial values and are
// never reset.
class Supervisor {
public:
    Supervisor(const QString& selfPath, const SoakOptions& options) : m_self(selfPath), m_options(options) {}

    int run()
    {
        QString error;
        const QStringList simArguments = {QStringLiteral("--max"), QStringLiteral("--pattern"),
                                          QStringLiteral("moving"), QStringLiteral("--link"),
                                          QStringLiteral("com1")};
        if (!m_sim.start(simArguments, &error)) {
            std::printf("soak: %s\n", qPrintable(error));
            return kSoakSetupFailed;
        }
        std::printf("soak: %.0f s, seed %u, simulator %s at --max (160 x 120, custom protocol) as COM1\n",
               m_options.seconds, m_options.seed, qPrintable(m_sim.path()));

        // Standard error goes straight through, which leaves standard output to the worker's
        // report lines.
        m_worker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_worker, &QProcess::readyReadStandardOutput, [this] { readLines(); });
        QObject::connect(&m_worker, &QProcess::finished, [this](int code, QProcess::ExitStatus status) {
            finished(code, status);
        });
        m_worker.start(m_self, {QStringLiteral("--worker"), QStringLiteral("--seconds"),
                                QString::number(m_options.seconds), QStringLiteral("--seed"),
                                QString::number(m_options.seed)});
        if (!m_worker.waitForStarted(10000)) {
            std::printf("soak: the worker did not start: %s\n", qPrintable(m_worker.errorString()));
            return kSoakSetupFailed;
        }
        // The silence clock starts here; left at zero, the first check would see a huge gap and
        // report a hang.
        m_start = m_lastAlive = steadyNowNs();

        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [this] { watchWorker(); });
        watch.start(100);
        QTimer progress;
        QObject::connect(&progress, &QTimer::timeout, [this] { printProgress(); });
        progress.start(60000);
        QCoreApplication::exec();
        m_sim.stop();
        return summarise();
    }

private:
    void readLines()
    {
        // Only whole lines are taken; a partial one stays buffered until the rest arrives. For
        // example, "tick 5000 12" gives the kind "tick" and the fields 5000 and 12. A missing
        // field reads as an empty string and so becomes 0.
        while (m_worker.canReadLine()) {
            const QString line = QString::fromUtf8(m_worker.readLine()).trimmed();
            const QString kind = line.section(QLatin1Char(' '), 0, 0);
            const QString rest = line.section(QLatin1Char(' '), 1);
            const QStringList fields = rest.split(QLatin1Char(' '));
            if (kind == QLatin1String("tick")) {
                m_lastAlive = steadyNowNs();
                m_bytes = fields.value(0).toULongLong();
                m_frames = fields.value(1).toULongLong();
                // Ticks are counted here as they arrive, so the total is also there when the
                // worker dies before its closing line.
                ++m_ticks;
            } else if (kind == QLatin1String("dialog")) {
                m_lastAlive = steadyNowNs();  // a new dialog starts its timer
                m_dialogs = fields.value(0).toULongLong();
            } else if (kind == QLatin1String("idle")) {
                m_idleKiB = fields.value(0).toLong();
            } else if (kind == QLatin1String("message")) {
                // Counted by the full caption and text, so the summary can list each distinct box
                // once with its number of appearances.
                ++m_messages[rest];
                if (rest != kNoRowYet)
                    ++m_errors;
            } else if (kind == QLatin1String("error")) {
                std::printf("soak: %s\n", qPrintable(line));
                ++m_errors;
            } else if (kind == QLatin1String("done")) {
                m_done = true;
                m_bytes = fields.value(0).toULongLong();
                m_frames = fields.value(1).toULongLong();
                // Fields 2 and 3 of this line repeat the tick and dialog totals, which are already
                // kept from the earlier lines.
                m_actions = fields.value(4).toULongLong();
                m_workerPeakKiB = fields.value(5).toLong();
            }
        }
    }

    void watchWorker()
    {
        // kill() does not wait for the process to go, so this timer can fire again before
        // finished() runs; the first verdict must not be replaced or reported twice.
        if (m_verdict != kSoakPassed || m_worker.state() != QProcess::Running)
            return;
        const long rss = residentKiB(static_cast<pid_t>(m_worker.processId()));
        m_peakKiB = std::max(m_peakKiB, rss);
        // The bound applies only once the idle figure is known. With idle at 50000 KiB and 64 MiB
        // allowed, the limit is 50000 + 65536 = 115536 KiB, and exactly that much still passes.
        if (m_idleKiB > 0 && rss > m_idleKiB + m_options.boundMiB * 1024L) {
            std::printf("soak: memory past the bound: %ld KiB resident, idle %ld KiB + %d MiB\n", rss, m_idleKiB,
                   m_options.boundMiB);
            stopWorker(kSoakMemory);
            return;
        }
        const int64_t silent = (steadyNowNs() - m_lastAlive) / 1000000;
        if (silent > m_options.hangMs) {
            std::printf("soak: hang: no timer tick for %lld ms\n", static_cast<long long>(silent));
            // Has to come before the kill, while there are still threads to look at.
            printStacks();
            stopWorker(kSoakHang);
        }
    }

    // Where the worker's threads stand, when gdb is at hand.
    void printStacks()
    {
        QProcess gdb;
        gdb.setProcessChannelMode(QProcess::MergedChannels);
        gdb.start(QStringLiteral("gdb"), {QStringLiteral("-p"), QString::number(m_worker.processId()),
                                          QStringLiteral("-batch"), QStringLiteral("-ex"),
                                          QStringLiteral("thread apply all bt")});
        // Blocks this event loop for up to a minute, during which no worker lines are read. If gdb
        // cannot be started, the wait fails and nothing is printed.
        if (gdb.waitForFinished(60000))
            std::printf("%s\n", gdb.readAll().constData());
    }

    void stopWorker(SoakExit verdict)
    {
        // Set before the kill, because a killed process also ends as CrashExit; finished() would
        // otherwise call a hang or a memory overrun a crash.
        m_verdict = verdict;
        m_worker.kill();
    }

    void finished(int code, QProcess::ExitStatus status)
    {
        // The closing line may still be in the pipe when the process ends, and m_done is tested
        // just below.
        readLines();
        if (m_verdict == kSoakPassed) {
            if (status == QProcess::CrashExit) {
                std::printf("soak: the worker crashed (signal %d)\n", code);
                // For CrashExit the code is printed as the signal number; an ordinary end falls to
                // the next branch, where a zero status without the "done" line also counts as a
                // crash.
                m_verdict = kSoakCrash;
            } else if (code != 0 || !m_done) {
                std::printf("soak: the worker ended with status %d%s\n", code, m_done ? "" : " before its end");
                m_verdict = kSoakCrash;
            }
        }
        QCoreApplication::quit();
    }

    void printProgress()
    {
        std::printf("soak: %.0f s: %llu dialogs, %.1f MB received, %llu frames drawn, %ld KiB resident (peak %ld), "
               "%d errors\n",
               static_cast<double>(steadyNowNs() - m_start) / 1e9, static_cast<unsigned long long>(m_dialogs),
               static_cast<double>(m_bytes) / 1e6, static_cast<unsigned long long>(m_frames),
               residentKiB(static_cast<pid_t>(m_worker.processId())), m_peakKiB, m_errors);
    }

    int summarise()
    {
        // Errors only turn a pass into a failure. A hang, a memory overrun or a crash keeps its
        // own code however many errors were counted.
        const int verdict = m_verdict == kSoakPassed && m_errors > 0 ? kSoakErrors : m_verdict;
        std::printf("soak result: %.0f s, %llu dialogs, %llu actions, %llu ticks, %llu bytes received, %llu frames "
               "drawn\n",
               static_cast<double>(steadyNowNs() - m_start) / 1e9, static_cast<unsigned long long>(m_dialogs),
               static_cast<unsigned long long>(m_actions), static_cast<unsigned long long>(m_ticks),
               static_cast<unsigned long long>(m_bytes), static_cast<unsigned long long>(m_frames));
        std::printf("soak memory: idle %ld KiB, peak resident %ld KiB sampled every 100 ms, %ld KiB by the worker's "
               "VmHWM, bound %ld KiB (idle + %d MiB)\n",
               m_idleKiB, m_peakKiB, m_workerPeakKiB, m_idleKiB + m_options.boundMiB * 1024L, m_options.boundMiB);
        for (auto it = m_messages.cbegin(); it != m_messages.cend(); ++it)
            std::printf("soak box %s x %d%s\n", qPrintable(it.key()), it.value(),
                   it.key() == kNoRowYet ? " (expected: show before a row)" : " (error)");
        // Indexed by the SoakExit value, so the order here must follow the enum.
        static const char* const names[] = {"passed", "errors", "setup failed", "hang", "memory", "crash"};
        std::printf("soak verdict: %s, %d errors (exit %d)\n", names[verdict], m_errors, verdict);
        return verdict;
    }

    QString m_self;
    SoakOptions m_options;
    SimChild m_sim;
    QProcess m_worker;
    int64_t m_start = 0;
    int64_t m_lastAlive = 0;
    // Stays negative until the worker's "idle" line arrives, which keeps the memory check off
    // until then.
    long m_idleKiB = -1;
    long m_peakKiB = 0;
    long m_workerPeakKiB = -1;
    uint64_t m_bytes = 0;
    uint64_t m_frames = 0;
    uint64_t m_ticks = 0;
    uint64_t m_dialogs = 0;
    uint64_t m_actions = 0;
    int m_errors = 0;
    bool m_done = false;
    SoakExit m_verdict = kSoakPassed;
    QMap<QString, int> m_messages;
};

}  // namespace

int runSoakSupervisor(const QString& selfPath, const SoakOptions& options)
{
    return Supervisor(selfPath, options).run();
}
