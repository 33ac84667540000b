// The Win32 serial line under Wine, on two COM ports joined by socat
// (tests/windows/com_pair.sh): what one side writes the other reads whole
// and in order, the line takes its settings, the probe lists what opens, a
// second open is refused, and a hang-up is reported as the device lost.
#include "serial/CMSComm.h"
#include "serial/port_map.h"
#include "serial/port_probe.h"
#include "serial/serial_port.h"
#include "tests/driver/event_loop.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

using namespace varnock::driver;
using varnock::serial::SerialPort;

namespace {

QString portPath(const QString& name)
{
    return QStringLiteral("\\\\.\\") + name;
}

// The pair com_pair.sh made: "COM7,COM8".
struct ComPair {
    QString a;
    QString b;
    bool valid() const { return a.startsWith(QLatin1String("COM")) && b.startsWith(QLatin1String("COM")); }
};

ComPair comPair()
{
    const QStringList names = qEnvironmentVariable("VARNOCK_COM_PAIR").split(QLatin1Char(','));
    return names.size() == 2 ? ComPair{names[0], names[1]} : ComPair{};
}

short portNumber(const QString& name)
{
    return static_cast<short>(name.mid(3).toInt());
}

QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 256 + seed) & 0xff);
    return bytes;
}

varnock::serial::CommSettings at(qint32 baud)
{
    varnock::serial::CommSettings settings;
    settings.baudRate = baud;
    return settings;
}

HANDLE win32(const SerialPort& port)
{
    return reinterpret_cast<HANDLE>(port.handle());
}

// Writes every byte from a thread of its own, as a device would send them:
// WriteFile has no timeout and waits while the line is full.
class Sender {
public:
    Sender(const SerialPort& port, QByteArray bytes) : m_bytes(std::move(bytes))
    {
        m_thread = std::thread([this, handle = win32(port)] {
            qsizetype sent = 0;
            while (sent < m_bytes.size()) {
                DWORD written = 0;
                const DWORD chunk = static_cast<DWORD>(std::min<qsizetype>(4096, m_bytes.size() - sent));
                if (!WriteFile(handle, m_bytes.constData() + sent, chunk, &written, nullptr))
                    return;
                sent += written;
            }
            m_complete = true;
        });
    }
    ~Sender()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool complete()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_complete;
    }

private:
    QByteArray m_bytes;
    std::thread m_thread;
    bool m_complete = false;
};

class SerialPortWinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pair = comPair();
        ASSERT_TRUE(pair.valid()) << "run under tests/windows/com_pair.sh, which sets VARNOCK_COM_PAIR";
    }

    // Opens the device side, COMB, to write to the port under test.
    void openDevice(SerialPort& device, qint32 baud)
    {
        ASSERT_TRUE(device.open(portPath(pair.b), SerialPort::Access::ReadWrite, SerialPort::Delivery::Direct))
            << qPrintable(device.errorString());
        ASSERT_EQ(device.apply(at(baud)), QString());
    }

    // Opens the port under test, COMA, through the serial control at 115200,
    // one receive event per byte; each event's code goes to codes, its bytes
    // to received.
    void openControl(CMSComm& comm, QByteArray& received, std::vector<short>& codes)
    {
        QObject::connect(&comm, &CMSComm::OnComm, [&] {
            codes.push_back(comm.GetCommEvent());
            if (comm.GetCommEvent() == CMSComm::kEventReceive)
                received += comm.GetInput();
        });
        comm.SetCommPort(portNumber(pair.a));
        ASSERT_NO_THROW(comm.SetPortOpen(true));
        comm.SetSettings(QStringLiteral("115200,n,8,1 "));
        comm.SetRThreshold(1);
    }

    ComPair pair;
};

TEST_F(SerialPortWinTest, BytesArriveWholeAndInOrder)
{
    for (const qint32 baud : {115200, 921600}) {
        SCOPED_TRACE(baud);
        SerialPort port;
        ASSERT_TRUE(port.open(portPath(pair.a), SerialPort::Access::ReadWrite, SerialPort::Delivery::Events))
            << qPrintable(port.errorString());
        ASSERT_EQ(port.apply(at(baud)), QString());
        QByteArray received;
        int events = 0;
        QObject::connect(&port, &SerialPort::readyRead, [&] {
            ++events;
            received += port.readAll();
        });
        SerialPort device;
        openDevice(device, baud);

        // The second half goes out only once the first has come in: the bytes
        // are delivered while the line is open, not all at its end. (A pair
        // of terminals moves them faster than any rate, so one write of the
        // whole may well come in one event.)
        const QByteArray sent = pattern(100000, baud);
        const qsizetype half = sent.size() / 2;
        {
            Sender first(device, sent.left(half));
            EXPECT_TRUE(processEventsUntil([&] { return received.size() >= half; }, 30000))
                << received.size() << " of the first " << half;
            EXPECT_TRUE(first.complete());
        }
        const int eventsForTheFirstHalf = events;
        Sender second(device, sent.mid(half));
        EXPECT_TRUE(processEventsUntil([&] { return received.size() >= sent.size(); }, 30000))
            << received.size() << " of " << sent.size();
        EXPECT_TRUE(second.complete());
        runEventLoopFor(50);
        EXPECT_EQ(received.size(), sent.size());
        EXPECT_TRUE(received == sent) << "the bytes differ";
        EXPECT_GT(events, eventsForTheFirstHalf) << "nothing delivered after the first half";
    }
}

// The dialog's own way: the serial control opens COMn through the port map
// and raises its receive events.
TEST_F(SerialPortWinTest, TheSerialControlReceivesThroughThePortMap)
{
    CMSComm comm;
    QByteArray received;
    std::vector<short> codes;
    openControl(comm, received, codes);
    if (HasFatalFailure())
        return;
    comm.SetInputLen(0);
    EXPECT_EQ(comm.GetInput(), QByteArray());

    SerialPort device;
    openDevice(device, 115200);
    const QByteArray sent = pattern(20000, 3);
    Sender sender(device, sent);
    EXPECT_TRUE(processEventsUntil([&] { return received.size() >= sent.size(); }, 20000));
    EXPECT_TRUE(sender.complete());
    EXPECT_TRUE(received == sent) << received.size() << " of " << sent.size() << " bytes, or others";
    EXPECT_TRUE(std::all_of(codes.begin(), codes.end(), [](short code) { return code == CMSComm::kEventReceive; }));

    // InputLen limits one read, and bytes wait for it without an event.
    comm.SetRThreshold(0);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(win32(device), "abcdef", 6, &written, nullptr));
    ASSERT_EQ(written, 6u);
    runEventLoopFor(300);
    const size_t events = codes.size();
    comm.SetInputLen(4);
    EXPECT_EQ(comm.GetInput(), "abcd");
    EXPECT_EQ(comm.GetInput(), "ef");
    EXPECT_EQ(comm.GetInput(), "");
    EXPECT_EQ(codes.size(), events) << "an event without RThreshold";
}

// What the tools' reads and writes rely on (serial/serial_port.h): reads
// return at once with what waits, writes give up after 100 ms.
TEST_F(SerialPortWinTest, DirectLinesReadAtOnce)
{
    SerialPort port;
    ASSERT_TRUE(port.open(portPath(pair.a), SerialPort::Access::Read, SerialPort::Delivery::Direct));
    COMMTIMEOUTS timeouts{};
    ASSERT_TRUE(GetCommTimeouts(win32(port), &timeouts));
    EXPECT_EQ(timeouts.ReadIntervalTimeout, MAXDWORD);
    EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 0u);
    EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 100u);

    char buffer[64];
    DWORD got = 1;
    EXPECT_TRUE(ReadFile(win32(port), buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(got, 0u) << "an idle line read something";

    SerialPort device;
    openDevice(device, 9600);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(win32(device), "ping", 4, &written, nullptr));
    QByteArray received;
    for (int i = 0; i < 5000 && received.size() < 4; ++i) {
        ASSERT_TRUE(ReadFile(win32(port), buffer, sizeof buffer, &got, nullptr));
        received.append(buffer, static_cast<qsizetype>(got));
        if (got == 0)
            Sleep(1);
    }
    EXPECT_EQ(received, "ping");
    EXPECT_EQ(port.read(16), QByteArray()) << "Direct delivery keeps no bytes of its own";
}

// A line that had flow control and another rate keeps neither.
TEST_F(SerialPortWinTest, SettingsReachTheLine)
{
    {
        const HANDLE raw = CreateFileW(reinterpret_cast<const wchar_t*>(portPath(pair.a).utf16()),
                                       GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(raw, INVALID_HANDLE_VALUE);
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        ASSERT_TRUE(GetCommState(raw, &dcb));
        dcb.BaudRate = 4800;
        dcb.fOutX = TRUE;
        dcb.fInX = TRUE;
        dcb.fOutxCtsFlow = TRUE;
        dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
        ASSERT_TRUE(SetCommState(raw, &dcb));
        CloseHandle(raw);
    }
    struct Case {
        const char* settings;
        DWORD baud;
        BYTE stopBits;
    };
    const Case cases[] = {
        {"2400,n,8,1", 2400, ONESTOPBIT},
        {"9600,n,8,2", 9600, TWOSTOPBITS},
        {"115200,n,8,1", 115200, ONESTOPBIT},
        {"921600,n,8,2", 921600, TWOSTOPBITS},
    };
    SerialPort port;
    ASSERT_TRUE(port.open(portPath(pair.a), SerialPort::Access::ReadWrite, SerialPort::Delivery::Events));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        const auto settings = varnock::serial::CommSettings::parse(QString::fromLatin1(c.settings));
        ASSERT_TRUE(settings);
        EXPECT_EQ(port.apply(*settings), QString());
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        ASSERT_TRUE(GetCommState(win32(port), &dcb));
        EXPECT_EQ(dcb.BaudRate, c.baud);
        EXPECT_EQ(dcb.ByteSize, 8);
        EXPECT_EQ(dcb.StopBits, c.stopBits);
        EXPECT_FALSE(dcb.fOutX);
        EXPECT_FALSE(dcb.fInX);
        EXPECT_FALSE(dcb.fOutxCtsFlow);
        EXPECT_NE(dcb.fRtsControl, static_cast<DWORD>(RTS_CONTROL_HANDSHAKE));
    }

    // Refused before the line is touched: it keeps the rate it had.
    const auto refused = varnock::serial::CommSettings::parse(QStringLiteral("57600,n,8,1.5"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(port.apply(*refused), QStringLiteral("1.5 stop bits need 5 data bits"));
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    ASSERT_TRUE(GetCommState(win32(port), &dcb));
    EXPECT_EQ(dcb.BaudRate, 921600u);
}

TEST_F(SerialPortWinTest, TheProbeListsPortsThatOpen)
{
    const QString absent = qEnvironmentVariable("VARNOCK_COM_ABSENT");
    ASSERT_TRUE(absent.startsWith(QLatin1String("COM")));
    EXPECT_TRUE(varnock::serial::probeDevice(portPath(pair.a)));
    EXPECT_TRUE(varnock::serial::probeDevice(portPath(pair.b)));
    EXPECT_FALSE(varnock::serial::probeDevice(portPath(absent)));
    EXPECT_FALSE(varnock::serial::probeDevice(QString()));

    // COMn is the system's own name, whatever else is set up.
    const varnock::serial::PortMap map;
    EXPECT_EQ(map.devicePath(portNumber(pair.a)), portPath(pair.a));
    EXPECT_EQ(map.openPath(portNumber(pair.b)), portPath(pair.b));
    EXPECT_TRUE(map.devicePath(0).isEmpty());
    EXPECT_TRUE(map.devicePath(16).isEmpty());

    // A port held by an open is left out, and listed again once it is closed.
    SerialPort holder;
    ASSERT_TRUE(holder.open(portPath(pair.a), SerialPort::Access::ReadWrite, SerialPort::Delivery::Events));
    EXPECT_FALSE(varnock::serial::probeDevice(portPath(pair.a)));
    EXPECT_TRUE(varnock::serial::probeDevice(portPath(pair.b)));
    holder.close();
    EXPECT_TRUE(varnock::serial::probeDevice(portPath(pair.a)));
}

TEST_F(SerialPortWinTest, ASecondOpenIsRefused)
{
    SerialPort first;
    ASSERT_TRUE(first.open(portPath(pair.a), SerialPort::Access::ReadWrite, SerialPort::Delivery::Events));
    // The same port under another spelling is the same port.
    for (const QString& path : {portPath(pair.a), portPath(pair.a.toLower()), pair.a}) {
        SCOPED_TRACE(qPrintable(path));
        SerialPort second;
        EXPECT_FALSE(second.open(path, SerialPort::Access::Read, SerialPort::Delivery::Direct));
        EXPECT_FALSE(second.isOpen());
        EXPECT_FALSE(second.errorString().isEmpty());
    }
    CMSComm comm;
    comm.SetCommPort(portNumber(pair.a));
    EXPECT_THROW(comm.SetPortOpen(true), CommError);
    EXPECT_FALSE(comm.GetPortOpen());

    // The holder is undisturbed, and the port is free again once it closes.
    QByteArray received;
    QObject::connect(&first, &SerialPort::readyRead, [&] { received += first.readAll(); });
    SerialPort device;
    openDevice(device, 9600);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(win32(device), "still here", 10, &written, nullptr));
    EXPECT_TRUE(processEventsUntil([&] { return received == "still here"; }));
    first.close();
    EXPECT_NO_THROW(comm.SetPortOpen(true));
    EXPECT_TRUE(comm.GetPortOpen());
}

TEST_F(SerialPortWinTest, AMissingPortIsRefusedWithItsReason)
{
    const QString absent = qEnvironmentVariable("VARNOCK_COM_ABSENT");
    SerialPort port;
    EXPECT_FALSE(port.open(portPath(absent), SerialPort::Access::ReadWrite, SerialPort::Delivery::Events));
    EXPECT_EQ(port.errorString(), QStringLiteral("no such port"));
    EXPECT_EQ(port.handle(), -1);
    // The refused open holds nothing: the name is free for the next one.
    EXPECT_TRUE(port.open(portPath(pair.a), SerialPort::Access::ReadWrite, SerialPort::Delivery::Events));
}

TEST_F(SerialPortWinTest, AnIdlePortCostsNextToNothing)
{
    CMSComm comm;
    comm.SetCommPort(portNumber(pair.a));
    ASSERT_NO_THROW(comm.SetPortOpen(true));
    comm.SetRThreshold(1);
    const double cpu = eventLoopCpuSeconds(2000);
    EXPECT_LT(cpu, 0.2) << "the reader spins";
    std::printf("CPU over 2 s with an idle port open: %.3f s\n", cpu);
}

// socat ends: both ports hang up, as an unplugged adapter does. The control
// reports it once and closes; a Direct user sees the line's state fail.
TEST_F(SerialPortWinTest, AHangUpIsReportedAsTheDeviceLost)
{
    CMSComm comm;
    QByteArray received;
    std::vector<short> codes;
    openControl(comm, received, codes);
    if (HasFatalFailure())
        return;
    SerialPort device;
    openDevice(device, 115200);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(win32(device), "last words", 10, &written, nullptr));
    ASSERT_TRUE(processEventsUntil([&] { return received == "last words"; }));

    QFile hangUp(qEnvironmentVariable("VARNOCK_COM_PAIR_HANG_UP"));
    ASSERT_TRUE(hangUp.open(QIODevice::WriteOnly)) << qPrintable(hangUp.fileName());
    hangUp.close();
    ASSERT_TRUE(processEventsUntil([&] { return !codes.empty() && codes.back() == CMSComm::kEventDeviceLost; }, 10000));
    EXPECT_FALSE(comm.GetPortOpen());

    // Nothing keeps running for the lost port.
    const double cpu = eventLoopCpuSeconds(1000);
    EXPECT_LT(cpu, 0.1) << "something spins after the hang-up";
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CMSComm::kEventDeviceLost), 1);
    EXPECT_EQ(received, "last words");
    EXPECT_EQ(comm.GetInput(), QByteArray());
    EXPECT_NO_THROW(comm.SetPortOpen(false));

    DWORD errors = 0;
    COMSTAT status{};
    EXPECT_FALSE(ClearCommError(win32(device), &errors, &status)) << "a Direct user cannot tell the hang-up";
}

}  // namespace
