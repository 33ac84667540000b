// What the tools rely on when they read and write a SerialPort's line
// themselves (Direct delivery, serial/serial_port.h): a descriptor opened for
// what they asked, that never waits. The test plays the device on the master
// side of a real pseudo-terminal.
#include "serial/serial_port.h"
#include "tests/driver/pty.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

using namespace varnock::driver;
using varnock::serial::SerialPort;

namespace {

TEST(SerialPortDirect, TheLineIsOpenedAsAskedAndNeverWaits)
{
    const struct {
        const char* what;
        SerialPort::Access access;
        int mode;
    } cases[] = {
        {"read", SerialPort::Access::Read, O_RDONLY},
        {"write", SerialPort::Access::Write, O_WRONLY},
        {"read and write", SerialPort::Access::ReadWrite, O_RDWR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PseudoTerminal pty;
        ASSERT_TRUE(pty.isValid());
        SerialPort port;
        ASSERT_TRUE(port.open(pty.slavePath(), c.access, SerialPort::Delivery::Direct)) << qPrintable(port.errorString());
        EXPECT_EQ(port.apply({}), QString());
        const int fd = static_cast<int>(port.handle());
        const int flags = ::fcntl(fd, F_GETFL);
        ASSERT_GE(flags, 0);
        EXPECT_EQ(flags & O_ACCMODE, c.mode);
        EXPECT_NE(flags & O_NONBLOCK, 0) << "a read or write of the tools could wait";
        port.close();
        EXPECT_EQ(port.handle(), -1);
    }
}

TEST(SerialPortDirect, BytesWaitInTheLineForTheUsersOwnReads)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isValid());
    SerialPort port;
    ASSERT_TRUE(port.open(pty.slavePath(), SerialPort::Access::Read, SerialPort::Delivery::Direct));
    ASSERT_EQ(port.apply({}), QString());
    const int fd = static_cast<int>(port.handle());
    // Nothing waits: the read returns at once, with 0 bytes (VMIN = 0) or EAGAIN.
    char buffer[16];
    errno = 0;
    const ssize_t idle = ::read(fd, buffer, sizeof buffer);
    EXPECT_TRUE(idle == 0 || (idle == -1 && errno == EAGAIN)) << idle << ", errno " << errno;

    // No event loop runs, as in the tools: the terminal takes these few bytes at once.
    pty.write("frame");
    ASSERT_EQ(pty.pending(), 0);
    QByteArray received;
    for (int i = 0; i < 1000 && received.size() < 5; ++i) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            received.append(buffer, n);
        else
            ::usleep(1000);
    }
    EXPECT_EQ(received, "frame");
    EXPECT_EQ(port.bytesAvailable(), 0);
    EXPECT_EQ(port.readAll(), QByteArray()) << "Direct delivery keeps no bytes of its own";
}

}  // namespace
