/*
 * Runs the Qt event loop until a condition holds or for a fixed time, and reads the CPU and steady
 * clocks around it.
 */
#include "tests/driver/event_loop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <ctime>

namespace varnock::driver {

bool processEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    // Without this timer WaitForMoreEvents could block with no event due, and neither done() nor
    // the deadline would be looked at again.
    wake.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void runEventLoopFor(int ms)
{
    QEventLoop loop;
    // A precise timer keeps the measured span close to ms, where Qt's default coarse timer may be
    // off by about 5 %.
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double eventLoopCpuSeconds(int ms)
{
    const double before = processCpuSeconds();
    runEventLoopFor(ms);
    return processCpuSeconds() - before;
}

int64_t steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace varnock::driver
