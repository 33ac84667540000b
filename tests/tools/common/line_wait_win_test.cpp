// Waits for a COM port and the reads and writes between them, as the tools
// do them on Windows: two ports that socat joins under Wine
// (tests/windows/com_pair.sh), opened by the serial seam for direct use. What
// one side writes the other reads whole and in order, a write holds the
// program no longer than 50 ms of line time, and a port whose other side
// went away is a hang-up that the recorder and the simulator end on.
#include "serial/serial_port.h"
#include "tools/common/line_io.h"
#include "tools/common/stop_signals.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include <chrono>
#include <string>
#include <vector>

namespace varnock::common {
namespace {

using namespace std::chrono_literals;
using serial::SerialPort;

struct PortNames {
    QString a, b;
};

PortNames comPair()
{
    const QStringList names = qEnvironmentVariable("VARNOCK_COM_PAIR").split(QLatin1Char(','));
    return names.size() == 2 ? PortNames{names[0], names[1]} : PortNames{};
}

// Both ends of the pair, each as a tool opens its line.
class LineWaitOnWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        const PortNames names = comPair();
        ASSERT_FALSE(names.a.isEmpty()) << "run under tests/windows/com_pair.sh";
        for (auto [port, name] : {std::pair{&m_a, names.a}, std::pair{&m_b, names.b}}) {
            ASSERT_TRUE(port->open(QStringLiteral("\\\\.\\") + name, SerialPort::Access::ReadWrite,
                                   SerialPort::Delivery::Direct))
                << name.toStdString() << ": " << port->errorString().toStdString();
        }
    }

    void setRate(qint32 baud)
    {
        serial::CommSettings settings;
        settings.baudRate = baud;
        ASSERT_EQ(m_a.apply(settings), QString());
        ASSERT_EQ(m_b.apply(settings), QString());
    }

    NativeHandle a() const { return m_a.handle(); }
    NativeHandle b() const { return m_b.handle(); }

    const StopSignals m_stops;
    SerialPort m_a;
    SerialPort m_b;
};

std::vector<uint8_t> pattern(std::size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return bytes;
}

TEST_F(LineWaitOnWindows, AQuietLineIsNeitherReadableNorGone)
{
    const LineReady ready = m_stops.waitForLine(a(), true, false, 50ms);
    EXPECT_FALSE(ready.readable);
    EXPECT_FALSE(ready.hungUp);
    EXPECT_FALSE(ready.failed);
    EXPECT_EQ(ready.error, "");
    uint8_t byte = 0;
    std::string error;
    EXPECT_EQ(readSome(a(), &byte, 1, &error), 0);
    EXPECT_EQ(error, "");
    // A write waits until the port took its bytes: there is always room.
    EXPECT_TRUE(m_stops.waitForLine(b(), false, true, 50ms).writable);
}

TEST_F(LineWaitOnWindows, BytesArriveWholeAndInOrder)
{
    for (const qint32 baud : {115200, 921600}) {
        SCOPED_TRACE(baud);
        setRate(baud);
        const std::vector<uint8_t> sent = pattern(100 * 1000);
        std::vector<uint8_t> received;
        std::size_t offset = 0;
        std::size_t largestWrite = 0;
        std::vector<uint8_t> chunk(64 * 1024);
        int quietWaits = 0;
        while (received.size() < sent.size() && quietWaits < 50) {
            std::string error;
            if (offset < sent.size()) {
                ASSERT_TRUE(m_stops.waitForLine(b(), false, true, 100ms).writable);
                const long n = writeSome(b(), sent.data() + offset, sent.size() - offset, &error);
                ASSERT_GE(n, 0) << error;
                offset += static_cast<std::size_t>(n);
                largestWrite = std::max(largestWrite, static_cast<std::size_t>(n));
            }
            const LineReady ready = m_stops.waitForLine(a(), true, false, 100ms);
            ASSERT_FALSE(ready.hungUp || ready.failed) << ready.error;
            if (!ready.readable) {
                ++quietWaits;
                continue;
            }
            const long n = readSome(a(), chunk.data(), chunk.size(), &error);
            ASSERT_GE(n, 0) << error;
            received.insert(received.end(), chunk.begin(), chunk.begin() + n);
        }
        EXPECT_TRUE(received == sent) << received.size() << " of " << sent.size() << " bytes";
        // 10 bits a byte: 50 ms of 115200 baud is 576 bytes.
        EXPECT_LE(largestWrite, static_cast<std::size_t>(baud / 10 / 20));
    }
}

// The kernel drops what the terminal had not yet read when its other side
// closes, so the words are read before the hang-up: a hang-up that came
// while they waited would lose them, as an adapter pulled out would.
TEST_F(LineWaitOnWindows, AHangUpEndsTheWaitAndFailsTheWrites)
{
    const std::string words = "last words";
    std::string error;
    ASSERT_EQ(writeSome(b(), reinterpret_cast<const uint8_t*>(words.data()), words.size(), &error),
              static_cast<long>(words.size()))
        << error;
    std::string received;
    const auto readWhatWaits = [&] {
        uint8_t chunk[256];
        const long n = readSome(a(), chunk, sizeof chunk, &error);
        ASSERT_GE(n, 0) << error;
        received.append(reinterpret_cast<const char*>(chunk), static_cast<std::size_t>(n));
    };
    for (int i = 0; i < 100 && received.size() < words.size(); ++i) {
        if (m_stops.waitForLine(a(), true, false, 100ms).readable)
            readWhatWaits();
    }
    ASSERT_EQ(received, words);

    // socat ends and takes the other side of both ports with it.
    QFile hangUp(qEnvironmentVariable("VARNOCK_COM_PAIR_HANG_UP"));
    ASSERT_TRUE(hangUp.open(QIODevice::WriteOnly)) << hangUp.fileName().toStdString();
    hangUp.close();

    LineReady ready;
    for (int i = 0; i < 100 && !ready.hungUp; ++i) {
        ready = m_stops.waitForLine(a(), true, false, 100ms);
        ASSERT_FALSE(ready.failed);
        ASSERT_EQ(ready.error, "");
        ASSERT_FALSE(ready.readable && !ready.hungUp) << "bytes after the last words";
    }
    ASSERT_TRUE(ready.hungUp) << "no hang-up within 10 s";
    // Readable too, so that a tool reads what may still wait before it ends;
    // that read succeeds and finds nothing more.
    EXPECT_TRUE(ready.readable);
    readWhatWaits();
    EXPECT_EQ(received, words);
    // The simulator's side: a write to a port that hung up fails with a reason.
    const uint8_t byte = 1;
    error.clear();
    EXPECT_EQ(writeSome(b(), &byte, 1, &error), -1);
    EXPECT_NE(error, "");
}

}  // namespace
}  // namespace varnock::common
