// The serial control against real pseudo-terminals: the test plays the device
// on the master side, CMSComm opens the slave through the port map.
#include "serial/CMSComm.h"
#include "tests/driver/event_loop.h"
#include "serial/port_map.h"
#include "tests/driver/pty.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include <unistd.h>

using namespace varnock::driver;

namespace {

constexpr short kPort = 4;

// Counts the control's events the way the dialog's receiver reads them.
struct Receiver {
    explicit Receiver(CMSComm& comm) : comm(comm)
    {
        QObject::connect(&comm, &CMSComm::OnComm, [this] {
            const short code = this->comm.GetCommEvent();
            codes.push_back(code);
            if (code == CMSComm::kEventReceive)
                data += this->comm.GetInput();
        });
    }
    int count(short code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }

    CMSComm& comm;
    std::vector<short> codes;
    QByteArray data;
};

// The dialog's open sequence.
void openLikeTheDialog(CMSComm& comm, short port, const QString& baud)
{
    comm.SetCommPort(port);
    comm.SetPortOpen(true);
    comm.SetSettings(baud + ",n,8,1 ");
    comm.SetInputMode(1);
    comm.SetRThreshold(1);
    comm.SetInputLen(0);
    comm.GetInput();
}

QByteArray pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xff);
    return bytes;
}

// QSerialPort's lock on a device: LCK..name in /var/lock, or /tmp without it.
bool lockedByQt(const QString& device)
{
    const QString name = "LCK.." + QFileInfo(device).fileName();
    return QFile::exists("/var/lock/" + name) || QFile::exists("/tmp/" + name);
}

void runEventLoopFor(int ms)
{
    processEventsUntil([] { return false; }, ms);
}

class CMSCommTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(varnock::serial::PortMap::portsFolder()).removeRecursively();
        // No system device may slip into the map: only the test's links count.
        varnock::serial::PortMap::setSystemDeviceLister([] { return QStringList(); });
        ASSERT_TRUE(pty.isValid());
        ASSERT_TRUE(pty.linkAs(kPort));
    }
    void TearDown() override { varnock::serial::PortMap::setSystemDeviceLister({}); }

    PseudoTerminal pty;
};

// A pseudo-terminal forces 8 data bits and clears PARENB (and refuses even
// parity while open); the speed, the stop bits and the rest of the parity
// bits stay as the opener set them.
TEST_F(CMSCommTest, SettingsReachTheLine)
{
    struct Case {
        const char* settings;
        qint32 speed;
        tcflag_t parity;  // PARODD | CMSPAR
        bool twoStop;
    };
    const Case cases[] = {
        {"115200,n,8,1 ", 115200, 0, false},
        {"192000,n,8,1 ", 192000, 0, false},
        {"2400,n,8,1", 2400, 0, false},
        {" 9600 , n , 8 , 2 ", 9600, 0, true},
        {"4800,o,8,1", 4800, PARODD, false},
        {"19200,M,8,2", 19200, PARODD | CMSPAR, true},
        {"57600,s,8,1", 57600, CMSPAR, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        for (const bool whileOpen : {false, true}) {
            SCOPED_TRACE(whileOpen ? "set while open" : "set before the open");
            CMSComm comm;
            comm.SetCommPort(kPort);
            if (whileOpen)
                comm.SetPortOpen(true);
            comm.SetSettings(QString::fromLatin1(c.settings));
            if (!whileOpen)
                comm.SetPortOpen(true);
            ASSERT_TRUE(comm.GetPortOpen());
            EXPECT_EQ(pty.lineSpeed(), c.speed);
            const termios t = pty.lineAttributes();
            EXPECT_EQ(t.c_cflag & (PARODD | CMSPAR), c.parity);
            EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStop);
        }
    }
}

TEST_F(CMSCommTest, OneAndAHalfStopBitsGoWithFiveDataBitsOnly)
{
    CMSComm comm;
    comm.SetCommPort(kPort);
    comm.SetSettings("9600,n,5,1.5");
    ASSERT_NO_THROW(comm.SetPortOpen(true));
    // With 5 data bits a UART's two-stop setting gives one and a half.
    EXPECT_NE(pty.lineAttributes().c_cflag & CSTOPB, 0u);
    EXPECT_EQ(comm.GetSettings(), "9600,n,5,1.5");
}

TEST_F(CMSCommTest, SettingsTextsAcceptedAndRefused)
{
    struct Case {
        const char* text;
        const char* stored;  // nullptr: refused
    };
    const Case cases[] = {
        {"115200,n,8,1 ", "115200,n,8,1"},
        {"9600,e,7,2", "9600,e,7,2"},
        {"192000,n,8,1", "192000,n,8,1"},
        {"2400,O,5,1.5", "2400,o,5,1.5"},
        {"\t300 ,m,6, 2\t", "300,m,6,2"},
        {"x,n,8,1", nullptr},
        {"9600,q,8,1", nullptr},
        {"9600,n,9,1", nullptr},
        {"9600,n,4,1", nullptr},
        {"9600,n,8,3", nullptr},
        {"9600,n,8,0", nullptr},
        {"", nullptr},
        {"9600,n,8", nullptr},
        {"9600,n,8,1,1", nullptr},
        {"0,n,8,1", nullptr},
        {"-9600,n,8,1", nullptr},
        {"+9600,n,8,1", nullptr},
        {"96 00,n,8,1", nullptr},
        {"9600,,8,1", nullptr},
        {"9600,ne,8,1", nullptr},
        {"99999999999,n,8,1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CMSComm comm;
        const QString before = comm.GetSettings();
        if (c.stored) {
            EXPECT_NO_THROW(comm.SetSettings(QString::fromLatin1(c.text)));
            EXPECT_EQ(comm.GetSettings(), QLatin1String(c.stored));
        } else {
            try {
                comm.SetSettings(QString::fromLatin1(c.text));
                ADD_FAILURE() << "accepted";
            } catch (const CommError& e) {
                EXPECT_STRNE(e.what(), "");
            }
            EXPECT_EQ(comm.GetSettings(), before);
        }
    }
}

TEST_F(CMSCommTest, BytesArriveInOrderAndComplete)
{
    CMSComm comm;
    Receiver rx(comm);
    openLikeTheDialog(comm, kPort, "115200");
    // One small batch, then one far beyond the terminal's 4096-byte queue.
    QByteArray sent("\x00\xff\x01 frame", 9);
    pty.write(sent);
    ASSERT_TRUE(processEventsUntil([&] { return rx.data.size() == sent.size(); }));
    const QByteArray big = pattern(100000);
    pty.write(big);
    sent += big;
    ASSERT_TRUE(processEventsUntil([&] { return rx.data.size() >= sent.size(); }));
    runEventLoopFor(50);
    EXPECT_EQ(rx.data, sent);
    EXPECT_EQ(rx.count(CMSComm::kEventReceive), static_cast<int>(rx.codes.size()));
    EXPECT_GE(rx.codes.size(), 2u);
}

// Bytes nobody takes stop at Qt's read buffer and wait in the line; once the
// buffer is read, the events come again and nothing is lost.
TEST_F(CMSCommTest, UntakenBytesWaitInTheLineAndAllArriveLater)
{
    CMSComm comm;
    Receiver rx(comm);
    openLikeTheDialog(comm, kPort, "115200");
    comm.SetRThreshold(0);
    const QByteArray sent = pattern(4 << 20);
    pty.write(sent);
    runEventLoopFor(500);
    EXPECT_GT(pty.pending(), 0) << "the control took all of it into memory";

    const QByteArray first = comm.GetInput();
    EXPECT_LT(first.size(), sent.size());
    comm.SetRThreshold(1);
    ASSERT_TRUE(processEventsUntil([&] { return first.size() + rx.data.size() >= sent.size(); }, 20000))
        << first.size() + rx.data.size() << " of " << sent.size();
    runEventLoopFor(50);
    EXPECT_EQ(first + rx.data, sent);
    EXPECT_EQ(pty.pending(), 0);
}

TEST_F(CMSCommTest, NoReceiveEventWithoutBytesOrThreshold)
{
    CMSComm comm;
    Receiver rx(comm);
    openLikeTheDialog(comm, kPort, "9600");
    runEventLoopFor(200);
    EXPECT_TRUE(rx.codes.empty());

    // RThreshold 0: the bytes wait, but no event says so.
    comm.SetRThreshold(0);
    pty.write("abc");
    ASSERT_TRUE(pty.waitWritten());
    runEventLoopFor(200);
    EXPECT_TRUE(rx.codes.empty());
    EXPECT_EQ(comm.GetInput(), "abc");
}

TEST_F(CMSCommTest, InputLenLimitsOneRead)
{
    CMSComm comm;
    openLikeTheDialog(comm, kPort, "9600");
    comm.SetRThreshold(0);
    pty.write("abcdef");
    ASSERT_TRUE(processEventsUntil([&] { return pty.unreadBySlave() == 0; }));
    comm.SetInputLen(4);
    EXPECT_EQ(comm.GetInput(), "abcd");
    EXPECT_EQ(comm.GetInput(), "ef");
    EXPECT_EQ(comm.GetInput(), "");
}

TEST_F(CMSCommTest, TheReadAfterTheOpenTakesWhatWaitedBefore)
{
    CMSComm comm;
    Receiver rx(comm);
    comm.SetCommPort(kPort);
    comm.SetPortOpen(true);
    // Bytes reach the line before the event loop had any chance to read them.
    pty.write("stale");
    for (int i = 0; i < 1000 && pty.unreadBySlave() < 5; ++i)
        usleep(1000);
    ASSERT_EQ(pty.unreadBySlave(), 5);
    comm.SetRThreshold(1);
    comm.SetInputLen(0);
    EXPECT_EQ(comm.GetInput(), "stale");
    pty.write("fresh");
    ASSERT_TRUE(processEventsUntil([&] { return rx.data.size() >= 5; }));
    runEventLoopFor(50);
    EXPECT_EQ(rx.data, "fresh");
}

TEST_F(CMSCommTest, MissingDeviceIsRefused)
{
    PseudoTerminal gone;
    ASSERT_TRUE(gone.linkAs(9));
    gone.closeMaster();
    for (const short port : {short(1), short(9), short(0), short(16), short(-3)}) {
        SCOPED_TRACE(port);
        CMSComm comm;
        comm.SetCommPort(port);
        try {
            comm.SetPortOpen(true);
            ADD_FAILURE() << "opened";
        } catch (const CommError& e) {
            EXPECT_STRNE(e.what(), "");
        }
        EXPECT_FALSE(comm.GetPortOpen());
        EXPECT_EQ(comm.GetInput(), "");
        EXPECT_NO_THROW(comm.SetPortOpen(false));
    }
    // The device that hung up is not left locked by the refused open.
    EXPECT_FALSE(lockedByQt(gone.slavePath()));
}

TEST_F(CMSCommTest, ADeviceAlreadyHeldIsRefused)
{
    CMSComm first;
    Receiver rx(first);
    openLikeTheDialog(first, kPort, "9600");

    CMSComm second;
    second.SetCommPort(kPort);
    try {
        second.SetPortOpen(true);
        ADD_FAILURE() << "opened twice";
    } catch (const CommError& e) {
        EXPECT_STRNE(e.what(), "");
    }
    EXPECT_FALSE(second.GetPortOpen());

    // The holder is undisturbed.
    ASSERT_TRUE(first.GetPortOpen());
    pty.write("still here");
    ASSERT_TRUE(processEventsUntil([&] { return rx.data == "still here"; }));

    // Held by a plain QSerialPort (its lock file) instead.
    first.SetPortOpen(false);
    QSerialPort other(pty.slavePath());
    ASSERT_TRUE(other.open(QIODevice::ReadWrite)) << qPrintable(other.errorString());
    EXPECT_THROW(second.SetPortOpen(true), CommError);
    EXPECT_FALSE(second.GetPortOpen());
    other.close();
    EXPECT_NO_THROW(second.SetPortOpen(true));
    EXPECT_TRUE(second.GetPortOpen());
    second.SetPortOpen(false);
    EXPECT_FALSE(lockedByQt(pty.slavePath()));
}

TEST_F(CMSCommTest, ARefusedOpenLeavesNothingHeld)
{
    CMSComm comm;
    comm.SetCommPort(kPort);
    comm.SetSettings("9600,n,8,1.5");  // accepted while closed, refused by the open
    EXPECT_THROW(comm.SetPortOpen(true), CommError);
    EXPECT_FALSE(comm.GetPortOpen());
    EXPECT_FALSE(lockedByQt(pty.slavePath()));

    // Neither the same control nor another one finds the device held.
    CMSComm other;
    other.SetCommPort(kPort);
    EXPECT_NO_THROW(other.SetPortOpen(true));
    other.SetPortOpen(false);
    comm.SetSettings("9600,n,8,1");
    EXPECT_NO_THROW(comm.SetPortOpen(true));
    EXPECT_TRUE(comm.GetPortOpen());
}

TEST_F(CMSCommTest, RefusedSettingsWhileOpenKeepTheLine)
{
    // Refused here, and refused by the device (a pseudo-terminal cannot
    // change its data bits), after the rate was already changed.
    for (const char* refused : {"9600,n,8,1.5", "9600,n,7,2"}) {
        SCOPED_TRACE(refused);
        CMSComm comm;
        openLikeTheDialog(comm, kPort, "115200");
        try {
            comm.SetSettings(QString::fromLatin1(refused));
            ADD_FAILURE() << "accepted";
        } catch (const CommError& e) {
            EXPECT_STRNE(e.what(), "");
        }
        EXPECT_TRUE(comm.GetPortOpen());
        EXPECT_EQ(comm.GetSettings(), "115200,n,8,1");
        EXPECT_EQ(pty.lineSpeed(), 115200);
        EXPECT_EQ(pty.lineAttributes().c_cflag & CSTOPB, 0u);
    }
}

TEST_F(CMSCommTest, ClosingEndsTheEvents)
{
    CMSComm comm;
    Receiver rx(comm);
    openLikeTheDialog(comm, kPort, "9600");
    pty.write("one");
    ASSERT_TRUE(processEventsUntil([&] { return rx.data == "one"; }));
    comm.GetInput();
    comm.SetPortOpen(false);
    EXPECT_FALSE(comm.GetPortOpen());
    const size_t events = rx.codes.size();
    pty.write("two");
    ASSERT_TRUE(pty.waitWritten());
    runEventLoopFor(200);
    EXPECT_EQ(rx.codes.size(), events);
    EXPECT_EQ(comm.GetInput(), "");

    // Reopening after a close applies the new rate.
    openLikeTheDialog(comm, kPort, "2400");
    EXPECT_EQ(pty.lineSpeed(), 2400);
}

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

class CMSCommHangUpTest : public CMSCommTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CMSCommHangUpTest, TheDeviceGoingAwayIsReportedOnceAndCostsNothing)
{
    auto device = std::make_unique<PseudoTerminal>(GetParam());
    ASSERT_TRUE(device->linkAs(kPort + 1));
    CMSComm comm;
    Receiver rx(comm);
    openLikeTheDialog(comm, kPort + 1, "115200");
    device->write("last words");
    ASSERT_TRUE(processEventsUntil([&] { return rx.data == "last words"; }));

    device->closeMaster();
    ASSERT_TRUE(processEventsUntil([&] { return rx.count(CMSComm::kEventDeviceLost) > 0; }));
    EXPECT_FALSE(comm.GetPortOpen());

    // No busy loop left behind: two seconds of event loop cost next to no CPU.
    const double cpuBefore = processCpuSeconds();
    runEventLoopFor(2000);
    const double cpuUsed = processCpuSeconds() - cpuBefore;
    EXPECT_LT(cpuUsed, 0.2) << "the event loop spun";
    std::printf("CPU over 2 s after the hang-up: %.3f s\n", cpuUsed);

    EXPECT_EQ(rx.count(CMSComm::kEventDeviceLost), 1);
    EXPECT_EQ(rx.codes.back(), CMSComm::kEventDeviceLost);
    EXPECT_EQ(rx.data, "last words");

    // The dialog's close sequence still runs.
    EXPECT_EQ(comm.GetInput(), "");
    EXPECT_NO_THROW(comm.SetPortOpen(false));

    // A new device under the same name opens and delivers.
    device = std::make_unique<PseudoTerminal>(GetParam());
    ASSERT_TRUE(device->linkAs(kPort + 1));
    openLikeTheDialog(comm, kPort + 1, "9600");
    device->write("again");
    ASSERT_TRUE(processEventsUntil([&] { return rx.data == "last wordsagain"; }));
    EXPECT_EQ(rx.count(CMSComm::kEventDeviceLost), 1);
}

INSTANTIATE_TEST_SUITE_P(SlaveKeptOrNot, CMSCommHangUpTest, ::testing::Bool());

TEST_F(CMSCommTest, ClosingAfterAHangUpNotYetSeenReportsNothing)
{
    CMSComm comm;
    Receiver rx(comm);
    openLikeTheDialog(comm, kPort, "9600");
    pty.closeMaster();
    EXPECT_EQ(comm.GetInput(), "");
    comm.SetPortOpen(false);
    runEventLoopFor(200);
    EXPECT_FALSE(comm.GetPortOpen());
    EXPECT_TRUE(rx.codes.empty());
}

}  // namespace
