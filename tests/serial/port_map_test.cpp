// The COMn map: links in the ports folder first, system devices fill the
// numbers left free, in adapter-first natural order.
#include "serial/port_map.h"
#include "serial/port_probe.h"
#include "tests/driver/pty.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>

#include <map>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace varnock::driver;

namespace {

// SetUp and TearDown delete the ports folder with all it holds, so these tests need an
// XDG_CONFIG_HOME that belongs to them. Device files live in a temporary folder apart from it, so
// a link's target survives when the ports folder is cleared.
class PortMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(varnock::serial::PortMap::portsFolder()).removeRecursively();
        ASSERT_TRUE(m_devices.isValid());
        ASSERT_TRUE(QDir().mkpath(varnock::serial::PortMap::portsFolder()));
    }
    void TearDown() override
    {
        QDir(varnock::serial::PortMap::portsFolder()).removeRecursively();
        // The lister is process-wide. Left in place, one test's devices would show up in the
        // default maps of the next.
        varnock::serial::PortMap::setSystemDeviceLister({});
    }

    // A file standing in for a device node; returns its canonical path.
    QString device(const QString& name)
    {
        // EXPECT is used here because gtest's ASSERT macros work only in functions that return
        // void. The canonical path matters where the temporary folder is itself reached through a
        // link: the map's paths are compared as resolved ones.
        const QString path = m_devices.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return QFileInfo(path).canonicalFilePath();
    }
    // An ASSERT that fails here leaves only this helper; the calling test goes on, with the
    // failure recorded.
    static void link(int n, const QString& target)
    {
        ASSERT_TRUE(QFile::link(target, varnock::serial::PortMap::portsFolder() + QStringLiteral("/com%1").arg(n)));
    }
    // Copies the ports into a std::map, so one expectation checks numbers and paths together and
    // an extra port fails it as surely as a missing one.
    static std::map<int, QString> asMap(const varnock::serial::PortMap& map)
    {
        std::map<int, QString> out;
        for (auto it = map.ports().cbegin(); it != map.ports().cend(); ++it)
            out[it.key()] = it.value();
        return out;
    }

    QTemporaryDir m_devices;
};

// The list is captured by value, so the lister stays valid after the caller's temporary list is
// gone.
varnock::serial::PortMap::DeviceLister listing(const QStringList& devices)
{
    return [devices] { return devices; };
}

// Numbers run from 1 to 15. A free number inside that range and the numbers 0 and 16 just outside
// it all give an empty path.
TEST_F(PortMapTest, LinksAloneKeepTheirNumbers)
{
    const QString a = device("a"), b = device("b");
    link(3, a);
    link(12, b);
    const varnock::serial::PortMap map(listing({}));
    EXPECT_EQ(asMap(map), (std::map<int, QString>{{3, a}, {12, b}}));
    EXPECT_EQ(map.devicePath(3), a);
    EXPECT_TRUE(map.devicePath(1).isEmpty());
    EXPECT_TRUE(map.devicePath(0).isEmpty());
    EXPECT_TRUE(map.devicePath(16).isEmpty());
}

// The devices are listed in reverse to show that numbers follow the map's order and not the
// lister's. Nothing creates these nodes: a system device is listed by name alone.
TEST_F(PortMapTest, SystemDevicesAloneFillFromOne)
{
    const varnock::serial::PortMap map(listing({"/dev/ttyS1", "/dev/ttyS0"}));
    EXPECT_EQ(asMap(map), (std::map<int, QString>{{1, "/dev/ttyS0"}, {2, "/dev/ttyS1"}}));
}

// With 1 and 3 taken by links, the free numbers are 2, 4 and 5. Once both names of ttyUSB0 are
// dropped, ttyACM0, ttyS0 and ttyS4 take them in that order.
TEST_F(PortMapTest, SystemDevicesFillTheNumbersLinksLeaveFree)
{
    const QString usb = device("ttyUSB0"), other = device("other");
    link(1, other);
    link(3, usb);
    // ttyUSB0 is named by com3 already; a second name of it is not used twice.
    const QString alias = m_devices.filePath("alias");
    ASSERT_TRUE(QFile::link(usb, alias));
    const varnock::serial::PortMap map(listing({"/dev/ttyS4", usb, alias, "/dev/ttyACM0", "/dev/ttyS0"}));
    EXPECT_EQ(asMap(map), (std::map<int, QString>{
                              {1, other}, {2, "/dev/ttyACM0"}, {3, usb}, {4, "/dev/ttyS0"}, {5, "/dev/ttyS4"}}));
}

// com1 dangles, yet its number stays reserved, so ttyS0 gets 3 and not 1. Otherwise a system
// device would slip into the number a user gave to an adapter that is unplugged for now.
TEST_F(PortMapTest, ALinkToAMissingDeviceIsNotListedAndKeepsItsNumber)
{
    // The file has to exist at first, because a canonical path can't be had for one that doesn't;
    // it is removed once the link stands.
    const QString gone = device("gone"), kept = device("kept");
    link(1, gone);
    link(2, kept);
    ASSERT_TRUE(QFile::remove(gone));
    const varnock::serial::PortMap map(listing({"/dev/ttyS0"}));
    EXPECT_EQ(asMap(map), (std::map<int, QString>{{2, kept}, {3, "/dev/ttyS0"}}));
}

// Three near misses: a number above 15, upper case, and a plain file where a link is needed.
TEST_F(PortMapTest, OnlyLinksNamedComNCount)
{
    const QString a = device("a");
    ASSERT_TRUE(QFile::link(a, varnock::serial::PortMap::portsFolder() + "/com16"));
    ASSERT_TRUE(QFile::link(a, varnock::serial::PortMap::portsFolder() + "/COM2"));
    QFile plain(varnock::serial::PortMap::portsFolder() + "/com4");  // a file, not a link
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    const varnock::serial::PortMap map(listing({}));
    EXPECT_TRUE(map.ports().isEmpty());
}

// The link holds 15, which leaves 14 numbers for 20 devices: ttyS0 to ttyS13 get 1 to 14, and
// ttyS14 to ttyS19 are left out.
TEST_F(PortMapTest, NoMoreThanFifteenPorts)
{
    QStringList system;
    for (int i = 0; i < 20; ++i)
        system << QStringLiteral("/dev/ttyS%1").arg(i);
    link(15, device("last"));
    const varnock::serial::PortMap map(listing(system));
    ASSERT_EQ(map.ports().size(), 15);
    EXPECT_EQ(map.devicePath(1), "/dev/ttyS0");
    EXPECT_EQ(map.devicePath(14), "/dev/ttyS13");
    EXPECT_EQ(map.devicePath(15), QFileInfo(m_devices.filePath("last")).canonicalFilePath());
}

// ttyACM and ttyUSB names come ahead of the rest, and within each group the order is by name, then
// by number: ttyUSB2 before ttyUSB10, and a bare ttyS before ttyS2. The loop at the end checks
// that a map built from the shuffled list numbers its ports in the same order.
TEST_F(PortMapTest, AdaptersFirstThenTheRestInNumericOrder)
{
    const QStringList shuffled = {"/dev/ttyS10", "/dev/ttyAMA0", "/dev/ttyUSB10", "/dev/ttyS2",
                                  "/dev/ttyACM1", "/dev/ttyUSB2", "/dev/ttyS", "/dev/rfcomm0"};
    const QStringList expected = {"/dev/ttyACM1", "/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/rfcomm0",
                                  "/dev/ttyAMA0", "/dev/ttyS", "/dev/ttyS2", "/dev/ttyS10"};
    EXPECT_EQ(varnock::serial::PortMap::ordered(shuffled), expected);
    const varnock::serial::PortMap map(listing(shuffled));
    for (int n = 1; n <= expected.size(); ++n)
        EXPECT_EQ(map.devicePath(n), expected[n - 1]) << "COM" << n;
}

TEST_F(PortMapTest, TheProcessWideListerServesDefaultMaps)
{
    varnock::serial::PortMap::setSystemDeviceLister(listing({"/dev/ttyUSB7"}));
    EXPECT_EQ(varnock::serial::PortMap().devicePath(1), "/dev/ttyUSB7");
    // A lister of the map's own wins.
    EXPECT_EQ(varnock::serial::PortMap(listing({"/dev/ttyS3"})).devicePath(1), "/dev/ttyS3");
}

TEST_F(PortMapTest, PortsFolderFollowsXdgConfigHome)
{
    EXPECT_EQ(varnock::serial::PortMap::portsFolder(), qEnvironmentVariable("XDG_CONFIG_HOME") + "/varnock/ports");
}

// devicePath answers from what the map read when it was built, while openPath looks again at each
// call. It follows com2 to wherever the link points now, and gives an empty path once a listed
// device's file is gone. A number with no port gives an empty path as well.
TEST_F(PortMapTest, OpensUseTheListedSystemDeviceAndFollowLinks)
{
    const QString usb = device("ttyUSB0");
    const QString linked = device("ttyUSB1");
    const QString replugged = device("ttyUSB2");
    link(2, linked);
    const varnock::serial::PortMap map(listing({usb}));
    EXPECT_EQ(map.openPath(1), usb);
    EXPECT_EQ(map.openPath(2), linked);
    EXPECT_EQ(map.openPath(3), QString());

    // The link now names another device; the system device goes away.
    ASSERT_TRUE(QFile::remove(varnock::serial::PortMap::portsFolder() + QStringLiteral("/com2")));
    link(2, replugged);
    ASSERT_TRUE(QFile::remove(usb));
    EXPECT_EQ(map.openPath(2), replugged);
    EXPECT_EQ(map.openPath(1), QString());
    EXPECT_EQ(map.devicePath(1), usb);  // the list stays as it was read
}

// Reading the folder can itself use a descriptor, which then counts too, so only the difference
// between two results means anything. QDir::System is needed for entries that aren't regular
// files, such as terminals and pipes.
int openDescriptors()
{
    return static_cast<int>(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size());
}

// The count is taken again after closeMaster, which gives back a descriptor of its own. Failed
// probes are measured as well, since an early return is where a descriptor would most easily be
// left open.
TEST(PortProbe, OpensWhatExistsAndKeepsNothingOpen)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isValid());
    const int before = openDescriptors();
    EXPECT_TRUE(varnock::serial::probeDevice(pty.slavePath()));
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_FALSE(varnock::serial::probeDevice("/dev/no-such-device"));
    EXPECT_FALSE(varnock::serial::probeDevice(QString()));
    // A terminal whose device side hung up cannot be opened.
    pty.closeMaster();
    const int hungUp = openDescriptors();
    EXPECT_FALSE(varnock::serial::probeDevice(pty.slavePath()));
    EXPECT_EQ(openDescriptors(), hungUp);
}

TEST(PortProbe, LeavesOutADeviceAnotherProgramHoldsAndLocksNothing)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isValid());
    const QString path = pty.slavePath();

    // Held as QSerialPort holds a device: its lock file and exclusive mode.
    QSerialPort holder(path);
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite)) << qPrintable(holder.errorString());
    EXPECT_FALSE(varnock::serial::probeDevice(path));
    holder.close();
    EXPECT_TRUE(varnock::serial::probeDevice(path));
    // The probe left no lock: the device opens at once.
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite)) << qPrintable(holder.errorString());
    holder.close();

    // Exclusive mode alone, as a program without lock files sets it (root
    // passes it, so the probe asks for the mode).
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ioctl(fd, TIOCEXCL), 0);
    EXPECT_FALSE(varnock::serial::probeDevice(path));
    // Only the exclusive mode is given up; the descriptor stays open. The probe then succeeds, so
    // a device merely opened elsewhere doesn't count as held.
    ASSERT_EQ(::ioctl(fd, TIOCNXCL), 0);
    EXPECT_TRUE(varnock::serial::probeDevice(path));
    ::close(fd);
}

}  // namespace
