// What real Windows drivers do that Wine's pseudo-terminals never do, each
// as the drivers are documented to act, played by the scripted driver under
// the serial line, the serial control, the tools' waits and writes, and the
// probe: lines that fail with the errors drivers give, a name that vanishes
// while reads go on giving 0 bytes, another program's leftover settings, a
// read the driver holds, a write the device never takes, overruns, ports
// whose open takes seconds, and names no driver gave.
#include "serial/CMSComm.h"
#include "serial/port_map.h"
#include "serial/port_probe.h"
#include "serial/serial_port.h"
#include "tests/driver/event_loop.h"
#include "tests/serial/scripted_driver_win.h"
#include "tools/capture/line.h"
#include "tools/common/line_io.h"
#include "tools/sim/device.h"
#include "tools/common/stop_signals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace std::chrono_literals;
using varnock::scripted::PortScript;
using varnock::scripted::ScriptedDriver;
using varnock::serial::SerialPort;
using Clock = std::chrono::steady_clock;

namespace {

QString portPath(const QString& name)
{
    return QStringLiteral("\\\\.\\") + name;
}

varnock::serial::CommSettings at(qint32 baud)
{
    varnock::serial::CommSettings settings;
    settings.baudRate = baud;
    return settings;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs `call`, and lets every held call in the driver go should it take
// more than `limit`: a call that hangs fails the test instead of the suite.
double timedWithRescue(ScriptedDriver& driver, const std::function<void()>& call, std::chrono::seconds limit = 5s)
{
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread rescue([&] {
        if (finished.wait_for(limit) != std::future_status::ready)
            driver.releaseAll();
    });
    const auto start = Clock::now();
    call();
    const double seconds = secondsSince(start);
    done.set_value();
    rescue.join();
    return seconds;
}

// Each test has COM names of its own: ctest runs them side by side, and the
// guard the line takes for a name is one object in the Wine server they share.
class DriverBehaviour : public ::testing::Test {
protected:
    ScriptedDriver driver;
};

// ERROR_ACCESS_DENIED, ERROR_BAD_COMMAND, ERROR_GEN_FAILURE, ERROR_OPERATION_ABORTED,
// ERROR_DEVICE_NOT_CONNECTED and ERROR_DEVICE_REMOVED: what USB-serial drivers give for a
// device pulled out, from either call.
TEST_F(DriverBehaviour, ALineThatFailsIsLostOnceAndClosedAtOnce)
{
    int n = 50;
    for (const DWORD code : {5ul, 22ul, 31ul, 995ul, 1167ul, 1617ul}) {
        for (const bool fromRead : {true, false}) {
            const QString name = QStringLiteral("COM%1").arg(n++);
            SCOPED_TRACE(qPrintable(QStringLiteral("%1 from %2").arg(code).arg(fromRead ? "ReadFile" : "ClearCommError")));
            driver.addPort(name);
            SerialPort port;
            int lost = 0;
            QObject::connect(&port, &SerialPort::lost, [&] { ++lost; });
            ASSERT_TRUE(port.open(portPath(name), SerialPort::Access::ReadWrite, SerialPort::Delivery::Events, at(115200)))
                << qPrintable(port.errorString());
            varnock::driver::runEventLoopFor(30);
            const auto failed = Clock::now();
            if (fromRead)
                driver.failReads(name, code);
            else
                driver.failState(name, code);
            EXPECT_TRUE(varnock::driver::processEventsUntil([&] { return lost > 0; }, 3000));
            EXPECT_LT(secondsSince(failed), 1.0);
            EXPECT_FALSE(port.isOpen());
            EXPECT_TRUE(driver.calls().contains(QStringLiteral("CloseHandle ") + name)) << "the handle stays open";
            varnock::driver::runEventLoopFor(100);
            EXPECT_EQ(lost, 1);
        }
    }
}

// Some drivers read 0 bytes for ever after a surprise removal, without an
// error: the port's name going tells it, to the viewer's line and to the tools.
TEST_F(DriverBehaviour, ANameThatVanishesEndsTheLineWithinASecond)
{
    driver.addPort(QStringLiteral("COM21"));
    SerialPort port;
    int lost = 0;
    QObject::connect(&port, &SerialPort::lost, [&] { ++lost; });
    ASSERT_TRUE(port.open(portPath(QStringLiteral("COM21")), SerialPort::Access::ReadWrite, SerialPort::Delivery::Events));
    varnock::driver::runEventLoopFor(300);
    ASSERT_EQ(lost, 0) << "an idle line was taken for lost";
    const auto removed = Clock::now();
    driver.removeName(QStringLiteral("COM21"));
    EXPECT_TRUE(varnock::driver::processEventsUntil([&] { return lost > 0; }, 3000));
    EXPECT_LT(secondsSince(removed), 1.0);
    EXPECT_FALSE(port.isOpen());

    driver.addPort(QStringLiteral("COM22"));
    SerialPort direct;
    ASSERT_TRUE(direct.open(portPath(QStringLiteral("COM22")), SerialPort::Access::Read, SerialPort::Delivery::Direct));
    const varnock::common::StopSignals stops;
    EXPECT_FALSE(stops.waitForLine(direct.handle(), true, false, 300ms).hungUp);
    driver.removeName(QStringLiteral("COM22"));
    const auto gone = Clock::now();
    varnock::common::LineReady ready;
    while (!ready.hungUp && secondsSince(gone) < 3)
        ready = stops.waitForLine(direct.handle(), true, false, 100ms);
    EXPECT_TRUE(ready.hungUp);
    EXPECT_LT(secondsSince(gone), 1.0);
}

// Windows keeps a port's DCB across opens: what another program left there,
// even what SetCommState refuses, does not stop our open, and none of it stays.
TEST_F(DriverBehaviour, AnotherProgramsLeftoversDoNotStopTheOpen)
{
    DCB sameXonXoff = PortScript::defaultState();
    sameXonXoff.XonChar = sameXonXoff.XoffChar = 0;
    DCB noByteSize = PortScript::defaultState();
    noByteSize.ByteSize = 0;
    DCB flowControl = PortScript::defaultState();
    flowControl.BaudRate = 4800;
    flowControl.fOutX = flowControl.fInX = TRUE;
    flowControl.fOutxCtsFlow = TRUE;
    flowControl.fRtsControl = RTS_CONTROL_HANDSHAKE;
    flowControl.fParity = TRUE;
    flowControl.Parity = EVENPARITY;
    flowControl.ByteSize = 7;
    const struct {
        const char* what;
        DCB held;
    } cases[] = {{"XonChar == XoffChar", sameXonXoff}, {"ByteSize 0", noByteSize}, {"flow control, 4800 7E1", flowControl}};
    int n = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("COM%1").arg(n++);
        driver.addPort(name, PortScript{c.held});
        SerialPort port;
        ASSERT_TRUE(port.open(portPath(name), SerialPort::Access::ReadWrite, SerialPort::Delivery::Events, at(115200)))
            << qPrintable(port.errorString());
        const DCB dcb = driver.state(name);
        EXPECT_EQ(dcb.BaudRate, 115200u);
        EXPECT_EQ(dcb.ByteSize, 8);
        EXPECT_EQ(dcb.Parity, NOPARITY);
        EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
        EXPECT_EQ(dcb.XonChar, 0x11);
        EXPECT_EQ(dcb.XoffChar, 0x13);
        EXPECT_FALSE(dcb.fOutX || dcb.fInX || dcb.fOutxCtsFlow || dcb.fOutxDsrFlow);
        EXPECT_TRUE(dcb.fBinary);
        EXPECT_EQ(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_ENABLE));
        EXPECT_EQ(dcb.fRtsControl, static_cast<DWORD>(RTS_CONTROL_DISABLE));
        // A later change of settings still takes.
        EXPECT_EQ(port.apply(at(9600)), QString());
        EXPECT_EQ(driver.state(name).BaudRate, 9600u);
    }
}

// A device that starts sending on DTR is read at the rate asked for, what it
// sent before is thrown away, and RTS (an ESP32's boot pin, an Arduino's
// reset) is never raised: through the line, the serial control and the
// tools' way of opening.
TEST_F(DriverBehaviour, TheRateComesBeforeDtrAndThePurgeAndRtsStaysDown)
{
    SerialPort line;
    CMSComm comm;
    varnock::capture::CaptureLine recorder;
    varnock::sim::SimDevice simulator;
    const struct {
        const char* who;
        QString name;
        std::function<bool()> open;
    } openers[] = {
        {"the line", QStringLiteral("COM12"),
         [&] {
             return line.open(portPath(QStringLiteral("COM12")), SerialPort::Access::ReadWrite,
                              SerialPort::Delivery::Events, at(115200));
         }},
        {"the serial control", QStringLiteral("COM13"),
         [&] {
             comm.SetCommPort(13);
             comm.SetSettings(QStringLiteral("115200,n,8,1"));
             comm.SetPortOpen(true);
             return comm.GetPortOpen();
         }},
        {"the recorder", QStringLiteral("COM14"),
         [&] { return recorder.open("\\\\.\\COM14", 115200).empty(); }},
        {"the simulator", QStringLiteral("COM15"),
         [&] { return simulator.open("\\\\.\\COM15", 115200, nullptr); }},
    };
    for (const auto& o : openers) {
        SCOPED_TRACE(o.who);
        driver.addPort(o.name);
        driver.feed(o.name, "sent at the old rate");
        ASSERT_TRUE(o.open());
        QStringList calls;
        for (const QString& call : driver.calls()) {
            if (call.section(QLatin1Char(' '), 1, 1) == o.name)
                calls.append(call);
        }
        const auto firstIndex = [&](const std::function<bool(const QString&)>& match) {
            for (qsizetype i = 0; i < calls.size(); ++i) {
                if (match(calls[i]))
                    return i;
            }
            return qsizetype{-1};
        };
        const qsizetype rateSet = firstIndex([](const QString& call) {
            return call.startsWith(QLatin1String("SetCommState")) && call.contains(QLatin1String(" 115200 8n1 "));
        });
        const qsizetype dtrUp = firstIndex([](const QString& call) {
            return call.endsWith(QLatin1String("SETDTR"))
                || (call.startsWith(QLatin1String("SetCommState")) && call.contains(QLatin1String("dtr=1")));
        });
        const qsizetype purged = firstIndex([](const QString& call) { return call.startsWith(QLatin1String("PurgeComm")); });
        ASSERT_GE(rateSet, 0) << qPrintable(calls.join(QLatin1Char('\n')));
        EXPECT_LE(rateSet, dtrUp) << qPrintable(calls.join(QLatin1Char('\n')));
        EXPECT_LT(rateSet, purged) << qPrintable(calls.join(QLatin1Char('\n')));
        for (const QString& call : calls) {
            EXPECT_FALSE(call.endsWith(QLatin1String("SETRTS"))) << qPrintable(call);
            if (call.startsWith(QLatin1String("SetCommState"))) {
                EXPECT_TRUE(call.endsWith(QLatin1String("rts=0"))) << qPrintable(call);
            }
        }
    }
}

TEST_F(DriverBehaviour, AReadTheDriverHoldsDoesNotHoldTheClose)
{
    PortScript holding;
    holding.holdReads = true;
    driver.addPort(QStringLiteral("COM23"), holding);
    SerialPort port;
    ASSERT_TRUE(port.open(portPath(QStringLiteral("COM23")), SerialPort::Access::ReadWrite, SerialPort::Delivery::Events));
    ASSERT_TRUE(varnock::driver::processEventsUntil([&] { return driver.heldReads() == 1; }, 3000));
    const double seconds = timedWithRescue(driver, [&] { port.close(); });
    EXPECT_LT(seconds, 1.0);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(driver.heldReads(), 0);
}

// A device that stopped reading (a CDC board's firmware, a virtual pair's
// full peer): a write gives up after its timeout and says nothing went.
TEST_F(DriverBehaviour, AWriteTheDeviceNeverTakesReturnsShort)
{
    PortScript stalled;
    stalled.stallWrites = true;
    driver.addPort(QStringLiteral("COM24"), stalled);
    SerialPort port;
    ASSERT_TRUE(port.open(portPath(QStringLiteral("COM24")), SerialPort::Access::Write, SerialPort::Delivery::Direct,
                          at(115200)));
    const uint8_t bytes[64] = {};
    long written = -2;
    std::string error;
    const double seconds = timedWithRescue(driver, [&] { written = varnock::common::writeSome(port.handle(), bytes, sizeof bytes, &error); });
    EXPECT_EQ(written, 0) << error;
    EXPECT_LT(seconds, 0.5);
}

// Overruns and their kind are counted by the tools' waits, once each.
TEST_F(DriverBehaviour, LossesTheDriverReportsAreCounted)
{
    driver.addPort(QStringLiteral("COM25"));
    SerialPort port;
    ASSERT_TRUE(port.open(portPath(QStringLiteral("COM25")), SerialPort::Access::Read, SerialPort::Delivery::Direct));
    const varnock::common::StopSignals stops;
    EXPECT_EQ(stops.waitForLine(port.handle(), true, false, 20ms).lineErrors, 0);
    driver.raiseErrors(QStringLiteral("COM25"), CE_RXOVER | CE_OVERRUN | CE_FRAME | CE_BREAK | CE_RXPARITY);
    EXPECT_EQ(stops.waitForLine(port.handle(), true, false, 20ms).lineErrors, 4);
    EXPECT_EQ(stops.waitForLine(port.handle(), true, false, 20ms).lineErrors, 0) << "counted twice";
}

// Outgoing Bluetooth ports try to connect for seconds on every open: the
// list waits for the slowest.
TEST_F(DriverBehaviour, SlowPortsFillTheListSideBySide)
{
    PortScript slow;
    slow.openTime = 2500ms;
    for (const char* name : {"COM3", "COM7", "COM11"})
        driver.addPort(QLatin1String(name), slow);
    const auto start = Clock::now();
    const QList<int> listed = varnock::serial::usablePorts(varnock::serial::PortMap());
    const double seconds = secondsSince(start);
    EXPECT_EQ(listed, QList<int>({3, 7, 11}));
    EXPECT_LT(seconds, 3.5);
    std::printf("three ports of 2.5 s each listed in %.2f s\n", seconds);
}

// A name no driver gave is never opened: the probe asks the system first.
TEST_F(DriverBehaviour, OnlyNamesTheSystemListsAreOpened)
{
    driver.addPort(QStringLiteral("COM4"));
    driver.addPort(QStringLiteral("COM9"));
    driver.removeName(QStringLiteral("COM9"));  // unplugged, its driver's name gone
    EXPECT_EQ(varnock::serial::usablePorts(varnock::serial::PortMap()), QList<int>({4}));
    const QStringList opens = driver.calls().filter(QStringLiteral("CreateFileW"));
    EXPECT_EQ(opens.join(QStringLiteral(", ")).toStdString(), "CreateFileW COM4");
}

}  // namespace
