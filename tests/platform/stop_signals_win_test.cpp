// The viewer's stop signals on Windows: a console control event reaches the
// event loop as one stopRequested(), on the thread that made the object, and
// only one object at a time takes them. Run by tests/windows/ctrl_c.sh, which
// sends SIGINT once the test says it waits: Wine turns that into Ctrl+C for a
// console program.
#include "platform/stop_signals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <thread>

namespace {

using varnock::platform::StopSignals;

TEST(StopSignalsOnWindows, CtrlCReachesTheEventLoopAsOneStopRequest)
{
    int argc = 1;
    char name[] = "stop_signals_win_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    StopSignals stops;
    ASSERT_TRUE(stops.isActive());
    {
        const StopSignals second;
        EXPECT_FALSE(second.isActive());
    }
    ASSERT_TRUE(stops.isActive()) << "the second object took the first one's handler along";

    int requests = 0;
    std::thread::id deliveredOn;
    QObject::connect(&stops, &StopSignals::stopRequested, [&] {
        ++requests;
        deliveredOn = std::this_thread::get_id();
        // Another stop request, had one been queued, comes in meanwhile.
        QTimer::singleShot(200, &app, &QCoreApplication::quit);
    });
    QTimer::singleShot(30000, &app, &QCoreApplication::quit);
    std::printf("waiting for Ctrl+C\n");
    std::fflush(stdout);
    app.exec();
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
}

}  // namespace
