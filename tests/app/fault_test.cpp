// Faults from outside, through the real dialog with real devices: a device
// that goes away in the middle of a frame and comes back, a device another
// process holds or the kernel refuses, and settings at their extremes while
// data streams in.
#include "tests/app/expected_picture.h"
#include "tests/app/dialog_harness.h"
#include "tests/driver/pty.h"
#include "tests/app/refusable_terminal.h"
#include "tests/driver/sim_child.h"

#include "platform/picture_surface.h"
#include "tests/driver/proc_status.h"
#include "core/receive_buffer.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace varnock::driver;

namespace {

const QString kOpenCaption = QStringLiteral("打开串口");
const QString kCloseCaption = QStringLiteral("关闭串口");

// The first `bytes` bytes of a frame, cut into rows of `cols` (the last one short).
PixelRows firstBytes(const PixelRows& frame, int bytes)
{
    PixelRows part;
    for (const QByteArray& row : frame) {
        if (bytes <= 0)
            break;
        part.push_back(row.left(bytes));
        bytes -= static_cast<int>(row.size());
    }
    return part;
}

class FaultTest : public DialogTest {
protected:
    bool receivedCount(uint32_t count)
    {
        return processEventsUntil([&] { return dlg().m_nRxCount >= count; }) && dlg().m_nRxCount == count;
    }
};

// ---------------------------------------------------------------------------
// The device goes away half way through a frame and comes back.

TEST_F(FaultTest, DeviceLostMidFrameComesBackAndTheFrameCompletes)
{
    auto device = std::make_unique<PseudoTerminal>(false);
    ASSERT_TRUE(device->linkAs(4));
    CVarnockDlg& d = open();
    const QImage erased = surface();
    confirm(160, 120);
    openPort(QStringLiteral("COM4"), QStringLiteral("115200"));
    ASSERT_EQ(d.m_bPortOpen, 1);

    const PixelRows frame = gradientFrame(160, 120);
    const QByteArray bytes = wireBytes(frame);
    const int cut = 160 * 60 + 37;  // in the middle of row 60
    device->write(bytes.left(cut));
    ASSERT_TRUE(receivedCount(cut));

    // Gone: the port shows as closed, and no busy loop is left behind. Two
    // seconds of event loop, timer ticks included, cost well under a tenth
    // of a core.
    device.reset();
    ASSERT_TRUE(processEventsUntil([&] { return d.m_bPortOpen == 0; }, 500));
    EXPECT_EQ(text("IDC_BTN_PORT"), kOpenCaption);
    const double cpuUsed = eventLoopCpuSeconds(2000);
    EXPECT_LT(cpuUsed, 0.2) << "the event loop spun after the device went away";
    std::printf("CPU over 2 s after the device went away mid-frame: %.3f s\n", cpuUsed);

    // What arrived is kept and nothing is reported.
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(d.m_nRxCount, static_cast<uint32_t>(cut));
    EXPECT_EQ(received(d), bytes.left(cut));

    // Back under the same name: one click opens it again, the part can be
    // shown, and the rest of the frame joins what came before.
    device = std::make_unique<PseudoTerminal>(false);
    ASSERT_TRUE(device->linkAs(4));
    click("IDC_BTN_PORT");
    EXPECT_EQ(text("IDC_BTN_PORT"), kCloseCaption);
    EXPECT_EQ(d.m_bPortOpen, 1);
    EXPECT_TRUE(prompter.messages.isEmpty()) << qPrintable(prompter.lastText());
    click("IDC_BTN_SHOW");
    settle();
    paint();
    EXPECT_TRUE(prompter.messages.isEmpty()) << qPrintable(prompter.lastText());
    const int scale = expectedScale(widget("IDC_PICTURE")->size(), 160, 120);
    EXPECT_EQ(surface(), expectedPicture(erased, firstBytes(frame, cut), scale));
    device->write(bytes.mid(cut));
    ASSERT_TRUE(receivedCount(static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(received(d), bytes);
    // The whole frame reaches the threshold: the receiver asks for the pass.
    settle();
    paint();
    EXPECT_EQ(surface(), expectedPicture(erased, frame, scale));
}

// ---------------------------------------------------------------------------
// A device that cannot be opened when the user asks for it.

// A device the dialog lists at start-up, made unusable before the click
// and usable again after it.
class DeviceBlock {
public:
    virtual ~DeviceBlock() = default;
    // The device's path; empty when this system cannot do it, with why.
    virtual QString prepare(QString* why) = 0;
    virtual bool block(QString* error) = 0;
    virtual bool unblock(QString* error) = 0;
    // The device sends a few bytes.
    virtual void send(const QByteArray& bytes) = 0;
};

// Another program holds the device the way Qt programs hold one (a lock file
// naming its live process, the line in exclusive mode): the simulator,
// sending one byte now and the next an hour later.
bool holdWithSimulator(SimChild& holder, const QString& device, QString* error)
{
    if (!holder.start({QStringLiteral("--device"), device, QStringLiteral("--cols"), QStringLiteral("1"),
                       QStringLiteral("--rows"), QStringLiteral("1"), QStringLiteral("--frames"), QStringLiteral("2"),
                       QStringLiteral("--gap"), QStringLiteral("3600000")},
                      error))
        return false;
    if (holder.path() == device)
        return true;
    *error = QStringLiteral("the simulator took %1, not %2").arg(holder.path(), device);
    return false;
}

class HeldByAnotherProcess : public DeviceBlock {
public:
    QString prepare(QString*) override { return m_pty.slavePath(); }
    bool block(QString* error) override { return holdWithSimulator(m_holder, m_pty.slavePath(), error); }
    bool unblock(QString*) override
    {
        m_holder.stop();
        return true;
    }
    void send(const QByteArray& bytes) override { m_pty.write(bytes); }

private:
    PseudoTerminal m_pty;
    SimChild m_holder;
};

// The kernel refuses the device to everyone, root included.
class RefusedByTheKernel : public DeviceBlock {
public:
    QString prepare(QString* why) override { return m_terminal.create(why) ? m_terminal.slavePath() : QString(); }
    bool block(QString* error) override { return m_terminal.setRefused(true, error); }
    bool unblock(QString* error) override { return m_terminal.setRefused(false, error); }
    void send(const QByteArray& bytes) override { EXPECT_TRUE(m_terminal.write(bytes)); }

private:
    RefusableTerminal m_terminal;
};

struct BlockCase {
    const char* name;
    std::function<std::unique_ptr<DeviceBlock>()> make;
};

void PrintTo(const BlockCase& c, std::ostream* os)
{
    *os << c.name;
}

class OpenRefusedTest : public FaultTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(OpenRefusedTest, TheOpenErrorBoxAndNothingElse)
{
    const std::unique_ptr<DeviceBlock> device = GetParam().make();
    QString why;
    const QString path = device->prepare(&why);
    if (path.isEmpty())
        GTEST_SKIP() << "this system cannot refuse a device to root: " << qPrintable(why);
    ASSERT_TRUE(QDir().mkpath(varnock::serial::PortMap::portsFolder()));
    const QString link = varnock::serial::PortMap::portsFolder() + QStringLiteral("/com6");
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(path, link));

    CVarnockDlg& d = open();
    ASSERT_EQ(widget<QComboBox>("IDC_COMBO_PORT")->findText(QStringLiteral("COM6")), 0);
    confirm(160, 120);
    QString error;
    ASSERT_TRUE(device->block(&error)) << qPrintable(error);
    const QString status = text("IDC_STATUS");
    const QString portStatus = text("IDC_PORT_STATUS");
    const QImage led = widget<QLabel>("IDC_PORT_LED")->pixmap().toImage();

    openPort(QStringLiteral("COM6"), QStringLiteral("9600"));
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("请检查串口是否有效或被占用?"));
    EXPECT_EQ(prompter.messages[0].caption, QStringLiteral("串口打开错误!"));
    EXPECT_EQ(text("IDC_BTN_PORT"), kOpenCaption);
    EXPECT_EQ(d.m_bPortOpen, 0);
    EXPECT_FALSE(d.m_ctrlComm.GetPortOpen());
    EXPECT_EQ(text("IDC_STATUS"), status);
    EXPECT_EQ(text("IDC_PORT_STATUS"), portStatus);
    EXPECT_EQ(widget<QLabel>("IDC_PORT_LED")->pixmap().toImage(), led);

    // Free again: the same click opens it, and bytes arrive.
    ASSERT_TRUE(device->unblock(&error)) << qPrintable(error);
    click("IDC_BTN_PORT");
    EXPECT_EQ(prompter.messages.size(), 1) << qPrintable(prompter.lastText());
    EXPECT_EQ(text("IDC_BTN_PORT"), kCloseCaption);
    ASSERT_EQ(d.m_bPortOpen, 1);
    device->send("after");
    EXPECT_TRUE(receivedCount(5));
    QFile::remove(link);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, OpenRefusedTest,
    ::testing::Values(BlockCase{"HeldByAnotherProcess", [] { return std::make_unique<HeldByAnotherProcess>(); }},
                      BlockCase{"RefusedByTheKernel", [] { return std::make_unique<RefusedByTheKernel>(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A port another program holds at start-up is not listed; its number stays
// reserved.

class HeldAtStartTest : public FaultTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HeldAtStartTest, IsLeftOutAndKeepsItsNumber)
{
    const bool byLinks = GetParam();
    PseudoTerminal one, two;
    // The port map's order decides which terminal is COM1: that one is held.
    const QStringList order = varnock::serial::PortMap::ordered({one.slavePath(), two.slavePath()});
    PseudoTerminal& held = order.first() == one.slavePath() ? one : two;
    PseudoTerminal& free = &held == &one ? two : one;
    if (byLinks) {
        ASSERT_TRUE(held.linkAs(1));
        ASSERT_TRUE(free.linkAs(2));
    } else {
        varnock::serial::PortMap::setSystemDeviceLister([order] { return order; });
    }
    SimChild holder;
    QString error;
    ASSERT_TRUE(holdWithSimulator(holder, held.slavePath(), &error)) << qPrintable(error);

    open();
    auto* ports = widget<QComboBox>("IDC_COMBO_PORT");
    ASSERT_EQ(ports->count(), 1);
    EXPECT_EQ(ports->itemText(0), QStringLiteral("COM2"));
    openPort(QStringLiteral("COM2"), QStringLiteral("9600"));
    EXPECT_TRUE(prompter.messages.isEmpty()) << qPrintable(prompter.lastText());
    free.write("free");
    EXPECT_TRUE(receivedCount(4));
}

INSTANTIATE_TEST_SUITE_P(LinksOrSystem, HeldAtStartTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Links" : "SystemDevices"; });

// ---------------------------------------------------------------------------
// Settings whose automatic clear is out of reach and a device at full speed:
// the buffer stops at its ceiling, cleared as the automatic clear does.

TEST_F(FaultTest, AStreamNothingClearsStopsAtTheCeiling)
{
    SimChild sim;
    QString error;
    ASSERT_TRUE(sim.start({QStringLiteral("--link"), QStringLiteral("com1"), QStringLiteral("--max"),
                           QStringLiteral("--pattern"), QStringLiteral("noise")},
                          &error))
        << qPrintable(error);

    CVarnockDlg& d = open();
    confirm(-1, 120);  // F = -120: twice that is out of reach of a 32-bit count

    // The peak from here on: what earlier tests left behind does not count
    // towards it, only what this process holds now.
    const long baseline = residentKiB();
    const bool peakReset = resetPeakResident();
    ASSERT_GT(baseline, 0) << "no VmRSS in /proc/self/status";
    long sampled = baseline;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { sampled = std::max(sampled, residentKiB()); });
    sampler.start(20);

    openPort(QStringLiteral("COM1"), QStringLiteral("115200"));
    ASSERT_EQ(d.m_bPortOpen, 1);

    // Seen after the dialog handled each receive event.
    uint64_t total = 0;
    std::size_t largest = 0, largestCapacity = 0, previous = 0;
    int clears = 0;
    bool countMatches = true;
    QObject::connect(&d.m_ctrlComm, &CMSComm::OnComm, &d.m_ctrlComm, [&] {
        const std::size_t size = d.m_vecRxData.size();
        countMatches = countMatches && d.m_nRxCount == size;
        if (size < previous) {
            ++clears;
            total += size;
        } else {
            total += size - previous;
        }
        previous = size;
        largest = std::max(largest, size);
        largestCapacity = std::max(largestCapacity, d.m_vecRxData.capacity());
    });
    const uint64_t goal = varnock::core::kReceiveCeiling + (64u << 20);
    EXPECT_TRUE(processEventsUntil([&] { return total >= goal; }, 360000)) << total << " bytes arrived";
    sim.stop();
    // A tick that finds nothing new gives back what it can without a copy
    // of what the buffer holds next to the block it fills.
    runEventLoopFor(1500);
    sampler.stop();
    // VmHWM catches a peak between two samples; it can trail VmRSS.
    const long peak = std::max({sampled, residentKiB(), peakResidentKiB()});

    std::printf("%llu bytes streamed, largest buffer %zu bytes (capacity %zu), %d clears at the ceiling\n",
                static_cast<unsigned long long>(total), largest, largestCapacity, clears);
    std::printf("resident before the stream %ld KiB, peak %ld KiB (VmHWM %s)\n", baseline, peak,
                peakReset ? "reset before the stream" : "of the whole process: reset refused");
    EXPECT_TRUE(countMatches) << "the count left the buffer's size";
    EXPECT_LE(largest, varnock::core::kReceiveCeiling);
    EXPECT_LE(largestCapacity, varnock::core::kReceiveCeiling);
#if defined(__SANITIZE_ADDRESS__)
    std::printf("the address sanitizer keeps freed blocks and their shadow resident: no bound on the peak\n");
#else
    // Neither Qt's read buffer nor a copy of the receive buffer adds to the
    // ceiling's worth, however far the event loop falls behind.
    EXPECT_LT(peak, static_cast<long>((varnock::core::kReceiveCeiling + (std::size_t{64} << 20)) >> 10))
        << "KiB resident at the peak, " << baseline << " KiB before the stream";
#endif
    EXPECT_GE(clears, 1);
    EXPECT_EQ(d.m_nRxCount, d.m_vecRxData.size());
    EXPECT_TRUE(prompter.messages.isEmpty()) << qPrintable(prompter.lastText());
}

// ---------------------------------------------------------------------------
// Settings at their extremes while data streams in.

// What the dialog looked like at each of its own timer ticks, taken just
// before the tick is handled.
struct TickSample {
    qint64 at;           // ms since recording began
    std::size_t size;    // bytes in the buffer
    std::size_t capacity;
    qint64 delivered;    // bytes the device had handed over by then
};

class TickRecorder : public QObject {
public:
    TickRecorder(CVarnockDlg& dlg, std::function<qint64()> delivered)
        : m_dlg(dlg), m_delivered(std::move(delivered))
    {
        m_clock.start();
        dlg.installEventFilter(this);
    }
    ~TickRecorder() override { m_dlg.removeEventFilter(this); }

    std::vector<TickSample> samples;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_dlg && event->type() == QEvent::Timer)
            samples.push_back({m_clock.elapsed(), m_dlg.m_vecRxData.size(), m_dlg.m_vecRxData.capacity(),
                               m_delivered()});
        return false;
    }

private:
    CVarnockDlg& m_dlg;
    std::function<qint64()> m_delivered;
    QElapsedTimer m_clock;
};

struct ExtremeCase {
    const char* name;
    const char* cols;
    const char* rows;
    bool custom;
    const char* flag;
    // Where the automatic clear bounds the buffer: 2 F computed modulo 2^32;
    // none when that is out of reach.
    std::optional<uint32_t> clearPoint;
};

void PrintTo(const ExtremeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExtremeSettingsTest : public FaultTest, public ::testing::WithParamInterface<ExtremeCase> {};

TEST_P(ExtremeSettingsTest, TheDialogKeepsAnswering)
{
    const ExtremeCase& c = GetParam();
    PseudoTerminal device;
    ASSERT_TRUE(device.linkAs(1));
    CVarnockDlg& d = open();
    type("IDC_EDIT_COLS", QString::fromLatin1(c.cols));
    type("IDC_EDIT_ROWS", QString::fromLatin1(c.rows));
    click(c.custom ? "IDC_RADIO_CUSTOM" : "IDC_RADIO_DEFAULT");
    if (c.custom)
        type("IDC_EDIT_LINE_FLAG", QString::fromLatin1(c.flag));
    click("IDC_BTN_CONFIRM");
    ASSERT_TRUE(prompter.messages.isEmpty()) << qPrintable(prompter.lastText());
    openPort(QStringLiteral("COM1"), QStringLiteral("115200"));
    ASSERT_EQ(d.m_bPortOpen, 1);

    // About 200 kB/s, every byte value, flags included.
    qint64 sent = 0;
    QByteArray chunk(1024, '\0');
    for (int i = 0; i < chunk.size(); ++i)
        chunk[i] = static_cast<char>(i);
    QTimer stream;
    QObject::connect(&stream, &QTimer::timeout, [&] {
        device.write(chunk);
        sent += chunk.size();
    });
    auto delivered = [&] { return sent - device.pending() - std::max(device.unreadBySlave(), 0); };
    TickRecorder ticks(d, delivered);
    stream.start(5);

    runEventLoopFor(1500);
    click("IDC_BTN_SHOW");
    settle();
    paint();
    runEventLoopFor(1000);
    stream.stop();
    ASSERT_TRUE(device.waitWritten());
    ASSERT_TRUE(processEventsUntil([&] { return device.unreadBySlave() == 0; }));
    const std::size_t quiet = ticks.samples.size();
    ASSERT_TRUE(processEventsUntil([&] { return ticks.samples.size() >= quiet + 2; }, 3000));

    // Ticks kept coming, each within a second of being due.
    ASSERT_GE(ticks.samples.size(), 5u);
    qint64 longest = ticks.samples.front().at;
    for (std::size_t k = 1; k < ticks.samples.size(); ++k)
        longest = std::max(longest, ticks.samples[k].at - ticks.samples[k - 1].at);
    EXPECT_LE(longest, 1500) << "ms between two ticks";
    EXPECT_EQ(d.m_bPortOpen, 1);
    std::size_t largest = 0;
    for (const TickSample& s : ticks.samples)
        largest = std::max(largest, s.size);
    std::printf("%s: %zu ticks, longest gap %lld ms, largest buffer at a tick %zu bytes of %lld sent\n", c.name,
                ticks.samples.size(), static_cast<long long>(longest), largest, static_cast<long long>(sent));

    // A tick that finds nothing new gives back the memory beyond the bytes.
    EXPECT_EQ(d.m_vecRxData.capacity(), d.m_vecRxData.size());

    if (!c.clearPoint)
        return;  // nothing bounds the buffer: it holds all that came
    // Bytes the master has written that the slave's queue does not show yet
    // count as delivered a little early.
    constexpr qint64 kInTransit = 8192;
    // Each tick finds at most what the last one left (below the clear point)
    // plus what came since. Memory follows: what this interval grew, or what
    // the last clear kept, at most eight times what the interval before filled.
    qint64 previousBound = *c.clearPoint + ticks.samples.front().delivered + kInTransit;
    for (std::size_t k = 1; k < ticks.samples.size(); ++k) {
        const TickSample& s = ticks.samples[k];
        const qint64 bound = *c.clearPoint + (s.delivered - ticks.samples[k - 1].delivered) + kInTransit;
        EXPECT_LE(static_cast<qint64>(s.size), bound) << "tick " << k;
        EXPECT_LE(static_cast<qint64>(s.capacity), std::max(2 * bound, 8 * previousBound) + 64) << "tick " << k;
        previousBound = bound;
    }
    // With nothing coming in any more, a tick leaves the buffer below the point.
    EXPECT_LT(ticks.samples.back().size, std::max<uint32_t>(*c.clearPoint, 1u));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ExtremeSettingsTest,
    ::testing::Values(
        // 2 F is 0 modulo 2^32: the buffer is cleared on every tick.
        ExtremeCase{"ColsZero", "0", "120", false, "255", 0u},
        ExtremeCase{"RowsZeroCustom", "160", "0", true, "255", 0u},
        ExtremeCase{"ColsMinusOneCustom", "-1", "120", true, "255", 0u},  // (M + 1) N = 0
        ExtremeCase{"ProductWrapsToZero", "65536", "65536", false, "255", 0u},
        ExtremeCase{"MinColsMinusOneRow", "-2147483648", "-1", false, "255", 0u},  // F = 2^31, 2 F wraps to 0
        ExtremeCase{"MaxColsCustom", "2147483647", "1", true, "255", 0u},          // F = 2^31, 2 F wraps to 0
        // A small F: cleared at 2 F.
        ExtremeCase{"MaxBoth", "2147483647", "2147483647", false, "255", 2u},  // F wraps to 1
        ExtremeCase{"FlagMinusOne", "160", "120", true, "-1", 38640u},
        ExtremeCase{"Flag256", "160", "120", true, "256", 38640u},
        // F huge: nothing bounds the buffer, the dialog must still answer.
        ExtremeCase{"ColsMinusOne", "-1", "120", false, "255", std::nullopt},
        ExtremeCase{"RowsNegative", "160", "-5", false, "255", std::nullopt},
        ExtremeCase{"MaxRows", "1", "2147483647", false, "255", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
