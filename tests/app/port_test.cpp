// Opening and closing the serial port through the real dialog, with a
// pseudo-terminal playing the device: what the user sees after each click,
// what reaches the byte buffer, and what happens when the device goes away.
#include "tests/app/dialog_harness.h"

#include "tests/driver/foreign_lock.h"
#include "resources/lamp_bitmaps.h"
#include "tests/driver/pty.h"
#include "resources/resource.h"
#include "tests/driver/terminal_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QTemporaryDir>

#include <unistd.h>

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
const QString kNotOpenedText = QStringLiteral("串口状态：串口未打开!");
const QString kClosedText = QStringLiteral("串口状态：串口已关闭");

QString openedText(int port, const QString& baud)
{
    return QStringLiteral("串口状态：串口%1已打开,波特率%2，无校验，8个数据位，1个停止位").arg(port).arg(baud);
}

QImage rgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// What the port's state looks like on screen and in the dialog.
struct PortState {
    QString caption;
    int open;
    QString portText;
    int led;
};

class PortTest : public DialogTest {
protected:
    void SetUp() override { QDir(varnock::serial::PortMap::portsFolder()).removeRecursively(); }

    void expectState(const PortState& state)
    {
        EXPECT_EQ(text("IDC_BTN_PORT"), state.caption);
        EXPECT_EQ(dlg().m_bPortOpen, state.open);
        EXPECT_EQ(text("IDC_PORT_STATUS"), state.portText);
        EXPECT_EQ(rgb(widget<QLabel>("IDC_PORT_LED")->pixmap().toImage()),
                  rgb(varnock::resources::loadBitmapResource(state.led)))
            << "lamp " << state.led;
    }

    // Waits until the dialog holds `count` received bytes.
    bool receivedCount(uint32_t count)
    {
        return processEventsUntil([&] { return dlg().m_nRxCount >= count; }) && dlg().m_nRxCount == count;
    }
};

// ---------------------------------------------------------------------------
// A whole frame from the device ends up as a picture.

struct FrameCase {
    const char* name;
    bool custom;
    uint32_t threshold;  // count at which the receiver asks for a picture
    int halvesSent;      // half frames sent: stays below the automatic clear
};

void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << c.name;
}

// Grey level of pixel (c, r); never 255, so no pixel reads as a line flag.
uint8_t level(int c, int r)
{
    return static_cast<uint8_t>((c * 3 + r * 7) % 255);
}

// Frames of 160 x 120, rows top first; in the custom protocol each row starts
// with the flag 255.
QByteArray frames(int halves, bool custom)
{
    QByteArray bytes;
    for (int h = 0; h < halves; ++h) {
        for (int r = (h % 2) * 60; r < (h % 2) * 60 + 60; ++r) {
            if (custom)
                bytes.append(char(255));
            for (int c = 0; c < 160; ++c)
                bytes.append(static_cast<char>((level(c, r) + h / 2) % 255));  // later frames differ
        }
    }
    return bytes;
}

// The first position where the surface does not show frame 0 as s x s blocks.
std::optional<QPoint> firstMismatch(const QImage& surface, int s)
{
    for (int r = 0; r < 120; ++r) {
        for (int c = 0; c < 160; ++c) {
            const QRgb want = qRgb(level(c, r), level(c, r), level(c, r));
            for (int y = r * s; y < r * s + s; ++y)
                for (int x = c * s; x < c * s + s; ++x)
                    if (surface.pixel(x, y) != want)
                        return QPoint(x, y);
        }
    }
    return std::nullopt;
}

class FrameTest : public PortTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTest, AWholeFrameIsDrawn)
{
    const FrameCase& fc = GetParam();
    PseudoTerminal pty;
    ASSERT_TRUE(pty.linkAs(1));
    CVarnockDlg& d = open();
    confirm(160, 120, fc.custom);
    openPort(QStringLiteral("COM1"), QStringLiteral("115200"));
    ASSERT_EQ(d.m_bPortOpen, 1);
    ASSERT_EQ(d.m_nProtocol, fc.custom ? 1 : 0);
    const QImage erased = surface();

    const QByteArray stream = frames(fc.halvesSent, fc.custom);
    ASSERT_GE(static_cast<uint32_t>(stream.size()), fc.threshold);

    // One byte short of the threshold: no picture yet.
    pty.write(stream.left(fc.threshold - 1));
    ASSERT_TRUE(receivedCount(fc.threshold - 1)) << d.m_nRxCount;
    settle();
    paint();
    EXPECT_EQ(d.m_bImageShown, 0);
    EXPECT_EQ(d.m_bFrameReady, 0);
    EXPECT_EQ(surface(), erased);

    pty.write(stream.mid(fc.threshold - 1));
    ASSERT_TRUE(receivedCount(static_cast<uint32_t>(stream.size())));
    paint();
    EXPECT_EQ(d.m_bImageShown, 1);
    EXPECT_EQ(received(d), stream);

    const QImage picture = surface();
    ASSERT_EQ(picture.size(), QSize(d.m_nPicWidth, d.m_nPicHeight));
    const int s = std::min(d.m_nPicWidth / 160, d.m_nPicHeight / 120);
    ASSERT_GE(s, 1);
    const std::optional<QPoint> wrong = firstMismatch(picture, s);
    EXPECT_FALSE(wrong) << "at " << wrong->x() << "," << wrong->y();
    EXPECT_TRUE(prompter.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Protocols, FrameTest,
                         ::testing::Values(FrameCase{"Default", false, 160 * 120, 2},
                                           // Two bytes a row beyond the pixels, though a row carries
                                           // one flag: one and a half frames make it.
                                           FrameCase{"Custom", true, 120 * 162, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// What reaches the buffer around opening and closing.

TEST_F(PortTest, BytesWaitingBeforeTheOpenNeverReachTheBuffer)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.linkAs(1));
    CVarnockDlg& d = open();
    choose("IDC_COMBO_PORT", QStringLiteral("COM1"));
    choose("IDC_COMBO_BAUD", QStringLiteral("9600"));
    pty.write("stale bytes");
    // In the terminal, waiting for a reader (the kernel moves them there a
    // little after the write).
    ASSERT_TRUE(processEventsUntil([&] { return pty.unreadBySlave() >= 11; }));
    ASSERT_EQ(pty.unreadBySlave(), 11);

    click("IDC_BTN_PORT");
    ASSERT_EQ(d.m_bPortOpen, 1);
    runEventLoopFor(300);
    EXPECT_EQ(d.m_nRxCount, 0u);
    EXPECT_TRUE(d.m_vecRxData.empty());

    pty.write("fresh");
    ASSERT_TRUE(receivedCount(5));
    EXPECT_EQ(received(d), "fresh");
}

TEST_F(PortTest, BufferAndCountSurviveCloseAndReopen)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.linkAs(1));
    CVarnockDlg& d = open();
    openPort();
    pty.write(QByteArray("\x00\xff" "abc", 5));
    ASSERT_TRUE(receivedCount(5));

    click("IDC_BTN_PORT");
    ASSERT_EQ(d.m_bPortOpen, 0);
    // Sent while closed: the device talks to nobody.
    pty.write("lost");
    ASSERT_TRUE(processEventsUntil([&] { return pty.unreadBySlave() >= 4; }));
    EXPECT_EQ(d.m_nRxCount, 5u);

    click("IDC_BTN_PORT");
    ASSERT_EQ(d.m_bPortOpen, 1);
    runEventLoopFor(100);
    EXPECT_EQ(d.m_nRxCount, 5u);
    EXPECT_EQ(received(d), QByteArray("\x00\xff" "abc", 5));

    pty.write("de");
    ASSERT_TRUE(receivedCount(7));
    EXPECT_EQ(received(d), QByteArray("\x00\xff" "abcde", 7));
}

// ---------------------------------------------------------------------------
// Which device is opened, and at which rate.

TEST_F(PortTest, ATwoDigitPortIsListedOpenedAndShownInFull)
{
    // COM1 is there too: a port number read from one digit would open it.
    PseudoTerminal one, twelve;
    ASSERT_TRUE(one.linkAs(1));
    ASSERT_TRUE(twelve.linkAs(12));
    CVarnockDlg& d = open();
    auto* ports = widget<QComboBox>("IDC_COMBO_PORT");
    ASSERT_EQ(ports->count(), 2);
    EXPECT_EQ(ports->itemText(0), QStringLiteral("COM1"));
    EXPECT_EQ(ports->itemText(1), QStringLiteral("COM12"));

    openPort(QStringLiteral("COM12"), QStringLiteral("115200"));
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(text("IDC_PORT_STATUS"), QStringLiteral("串口状态：串口12已打开,波特率115200，无校验，8个数据位，1个停止位"));
    EXPECT_EQ(twelve.lineSpeed(), 115200);

    one.write("one");
    twelve.write("twelve");
    ASSERT_TRUE(receivedCount(6));
    runEventLoopFor(100);
    EXPECT_EQ(received(d), "twelve");
}

TEST_F(PortTest, ReopeningAppliesTheRateChosenMeanwhile)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.linkAs(3));
    CVarnockDlg& d = open();
    openPort(QStringLiteral("COM3"), QStringLiteral("115200"));
    ASSERT_EQ(pty.lineSpeed(), 115200);

    // A choice made while open waits for the next open.
    choose("IDC_COMBO_BAUD", QStringLiteral("2400"));
    EXPECT_EQ(pty.lineSpeed(), 115200);
    EXPECT_EQ(text("IDC_PORT_STATUS"), openedText(3, QStringLiteral("115200")));

    QByteArray sent;
    for (const char* baud : {"9600", "192000", "2400", "115200"}) {
        SCOPED_TRACE(baud);
        click("IDC_BTN_PORT");
        ASSERT_EQ(d.m_bPortOpen, 0);
        choose("IDC_COMBO_BAUD", QString::fromLatin1(baud));
        click("IDC_BTN_PORT");
        ASSERT_EQ(d.m_bPortOpen, 1);
        EXPECT_EQ(pty.lineSpeed(), QByteArray(baud).toInt());
        EXPECT_EQ(text("IDC_PORT_STATUS"), openedText(3, QString::fromLatin1(baud)));
        sent += baud;
        pty.write(baud);
        ASSERT_TRUE(receivedCount(static_cast<uint32_t>(sent.size())));
    }
    EXPECT_EQ(received(d), sent);
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(PortTest, APortChosenWhileOpenIsTakenByTheNextOpen)
{
    PseudoTerminal one, two;
    ASSERT_TRUE(one.linkAs(1));
    ASSERT_TRUE(two.linkAs(2));
    CVarnockDlg& d = open();
    openPort(QStringLiteral("COM1"), QStringLiteral("9600"));
    choose("IDC_COMBO_PORT", QStringLiteral("COM2"));
    one.write("1");
    two.write("2");
    ASSERT_TRUE(receivedCount(1));
    ASSERT_TRUE(processEventsUntil([&] { return two.unreadBySlave() == 1; }));  // thrown away by the open
    EXPECT_EQ(text("IDC_PORT_STATUS"), openedText(1, QStringLiteral("9600")));

    click("IDC_BTN_PORT");
    click("IDC_BTN_PORT");
    EXPECT_EQ(text("IDC_PORT_STATUS"), openedText(2, QStringLiteral("9600")));
    one.write("1");
    two.write("2");
    ASSERT_TRUE(receivedCount(2));
    runEventLoopFor(100);
    EXPECT_EQ(received(d), "12");
}

// Ending the dialog runs no close steps, but leaves nothing held: the next
// run opens the same port.
TEST_F(PortTest, ThePortIsReleasedWithTheDialog)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.linkAs(1));
    open();
    openPort();
    dlg().close();
    EXPECT_EQ(text("IDC_BTN_PORT"), kCloseCaption);

    CVarnockDlg& next = open();
    openPort();
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(next.m_bPortOpen, 1);
    pty.write("hello");
    ASSERT_TRUE(receivedCount(5));
}

// A field that fails the data exchange shows its own prompt; the click goes on.
TEST_F(PortTest, AFieldThatFailsDoesNotStopTheClick)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.linkAs(1));
    CVarnockDlg& d = open();
    type("IDC_EDIT_ROWS", QStringLiteral("x"));
    openPort();
    expectState({kCloseCaption, 1, openedText(1, QStringLiteral("115200")), IDB_LED_ON});
    click("IDC_BTN_PORT");
    expectState({kOpenCaption, 0, kClosedText, IDB_LED_OFF});
    ASSERT_EQ(prompter.messages.size(), 2);
    for (const RecordedMessage& m : prompter.messages)
        EXPECT_EQ(m.text, QStringLiteral("请输入一个整数。"));
    EXPECT_EQ(d.m_nRows, 120);
}

// ---------------------------------------------------------------------------
// Refusals.

// Both lists must have been chosen by the user. Nothing ever resets those
// choices, so once a port was opened every later click passes this test: the
// refusal can only be met before the first open.
TEST_F(PortTest, ClickWithoutBothChoicesIsRefused)
{
    const struct {
        const char* name;
        bool port, baud;
    } cases[] = {{"port only", true, false}, {"baud only", false, true}, {"neither", false, false}};
    PseudoTerminal pty;
    ASSERT_TRUE(pty.linkAs(1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.messages.clear();
        CVarnockDlg& d = open();
        if (c.port)
            choose("IDC_COMBO_PORT", QStringLiteral("COM1"));
        if (c.baud)
            choose("IDC_COMBO_BAUD", QStringLiteral("9600"));
        type("IDC_EDIT_COLS", QStringLiteral("321"));
        const QString status = text("IDC_STATUS");

        click("IDC_BTN_PORT");
        click("IDC_BTN_PORT");
        ASSERT_EQ(prompter.messages.size(), 2);
        for (const RecordedMessage& m : prompter.messages) {
            EXPECT_EQ(m.text, QStringLiteral("请通过下拉框选择合适的串口设置!"));
            EXPECT_EQ(m.caption, QStringLiteral("串口设置错误"));
        }
        expectState({kOpenCaption, 0, kNotOpenedText, IDB_LED_OFF});
        EXPECT_EQ(text("IDC_STATUS"), status);
        EXPECT_FALSE(d.m_ctrlComm.GetPortOpen());
        EXPECT_EQ(d.m_nCols, 321);  // the fields were read back before the refusal

        // The device was left alone: another program can still take it.
        QSerialPort other(pty.slavePath());
        EXPECT_TRUE(other.open(QIODevice::ReadWrite)) << qPrintable(other.errorString());
    }
}

TEST_F(PortTest, WithNoPortFoundEveryClickIsRefused)
{
    CVarnockDlg& d = open();
    ASSERT_EQ(widget<QComboBox>("IDC_COMBO_PORT")->count(), 0);
    choose("IDC_COMBO_BAUD", QStringLiteral("2400"));
    click("IDC_BTN_PORT");
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("请通过下拉框选择合适的串口设置!"));
    EXPECT_EQ(d.m_bPortOpen, 0);
}

// A port another program holds by an HDB lock file, and a terminal a session
// holds (a user's shell), are left out of the list; the lock file stays as it
// was, and the terminal is not opened even by a number that named it before.
TEST_F(PortTest, TheListLeavesOutLockedPortsAndSessionsTerminals)
{
    PseudoTerminal locked, shell, free;
    ASSERT_TRUE(locked.linkAs(1));
    ASSERT_TRUE(shell.linkAs(2));
    ASSERT_TRUE(free.linkAs(3));
    const QByteArray content = ForeignLock::hdbText(::getpid());
    const ForeignLock lock(locked.slavePath(), content);
    ASSERT_TRUE(lock.isValid()) << qPrintable(lock.path());

    // COM2 listed while its terminal is free, then a session takes it.
    open();
    QComboBox* ports = widget<QComboBox>("IDC_COMBO_PORT");
    ASSERT_EQ(ports->findText(QStringLiteral("COM2")), 0);
    const TerminalSession session(shell.slavePath());
    ASSERT_TRUE(session.started());
    openPort(QStringLiteral("COM2"), QStringLiteral("9600"));
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("请检查串口是否有效或被占用?"));
    EXPECT_EQ(dlg().m_bPortOpen, 0);

    dlg().EnumeratePorts();
    QStringList listed;
    for (int i = 0; i < ports->count(); ++i)
        listed << ports->itemText(i);
    EXPECT_EQ(listed, QStringList{QStringLiteral("COM3")});
    EXPECT_EQ(lock.content(), content);
}

// ---------------------------------------------------------------------------
// COMn opens the device the list showed, whatever was plugged in or out since.

// The numeric part of a terminal's path: the port map sorts by it.
int terminalNumber(const PseudoTerminal& pty)
{
    return QFileInfo(pty.slavePath()).fileName().toInt();
}

TEST_F(PortTest, ASystemPortKeepsTheDeviceItWasListedWith)
{
    // Three terminals, ordered as the port map orders them.
    std::vector<std::unique_ptr<PseudoTerminal>> ptys;
    for (int i = 0; i < 3; ++i)
        ptys.push_back(std::make_unique<PseudoTerminal>());
    std::sort(ptys.begin(), ptys.end(),
              [](const auto& a, const auto& b) { return terminalNumber(*a) < terminalNumber(*b); });
    PseudoTerminal& early = *ptys[0];   // plugged in after start-up, sorts first
    PseudoTerminal& listed1 = *ptys[1];
    PseudoTerminal& listed2 = *ptys[2];
    QStringList system = {listed1.slavePath(), listed2.slavePath()};
    varnock::serial::PortMap::setSystemDeviceLister([&system] { return system; });
    CVarnockDlg& d = open();
    ASSERT_EQ(widget<QComboBox>("IDC_COMBO_PORT")->count(), 2);

    // A device that sorts before the listed ones appears: COM1 stays with its own.
    system.prepend(early.slavePath());
    openPort(QStringLiteral("COM1"), QStringLiteral("9600"));
    ASSERT_EQ(d.m_bPortOpen, 1);
    EXPECT_EQ(listed1.lineSpeed(), 9600);
    early.write("intruder");
    listed1.write("listed");
    ASSERT_TRUE(receivedCount(6));
    EXPECT_EQ(received(d), "listed");
    click("IDC_BTN_PORT");

    // The first listed device goes away: COM2 still opens the second one.
    system = {early.slavePath(), listed2.slavePath()};
    listed1.closeMaster();
    openPort(QStringLiteral("COM2"), QStringLiteral("2400"));
    EXPECT_TRUE(prompter.messages.isEmpty()) << qPrintable(prompter.lastText());
    ASSERT_EQ(d.m_bPortOpen, 1);
    EXPECT_EQ(listed2.lineSpeed(), 2400);
    listed2.write("second");
    ASSERT_TRUE(receivedCount(12));
    EXPECT_EQ(received(d), "listedsecond");
    click("IDC_BTN_PORT");

    // The device COM1 was listed with is gone: the open is refused, not
    // handed to another device.
    openPort(QStringLiteral("COM1"), QStringLiteral("9600"));
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("请检查串口是否有效或被占用?"));
    EXPECT_EQ(d.m_bPortOpen, 0);
}

TEST_F(PortTest, ALinkedPortFollowsItsLinkAtEachOpen)
{
    PseudoTerminal before, after;
    ASSERT_TRUE(before.linkAs(3));
    CVarnockDlg& d = open();
    openPort(QStringLiteral("COM3"), QStringLiteral("9600"));
    ASSERT_EQ(d.m_bPortOpen, 1);
    before.write("one");
    ASSERT_TRUE(receivedCount(3));
    click("IDC_BTN_PORT");

    // The user's name now leads to another device (a replug under a by-id name).
    ASSERT_TRUE(after.linkAs(3));
    click("IDC_BTN_PORT");
    ASSERT_EQ(d.m_bPortOpen, 1);
    EXPECT_TRUE(prompter.messages.isEmpty()) << qPrintable(prompter.lastText());
    before.write("old");
    after.write("two");
    ASSERT_TRUE(receivedCount(6));
    EXPECT_EQ(received(d), "onetwo");
}

struct OpenErrorCase {
    const char* name;
    // Makes COM7's device unusable after start-up; returns what gives it back
    // (empty when nothing can).
    std::function<std::function<void()>(PseudoTerminal& pty, const QString& file)> spoil;
    bool linkToFile;  // COM7 names a file that leads to the pseudo-terminal, not the terminal itself
};

void PrintTo(const OpenErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class OpenErrorTest : public PortTest, public ::testing::WithParamInterface<OpenErrorCase> {};

TEST_P(OpenErrorTest, RefusedOpenLeavesEverythingAsItWas)
{
    const OpenErrorCase& oc = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("device"));
    PseudoTerminal pty;
    if (oc.linkToFile) {
        // Only a terminal is a port: the file is a link to one, which can go.
        ASSERT_TRUE(QFile::link(pty.slavePath(), file));
        ASSERT_TRUE(QDir().mkpath(varnock::serial::PortMap::portsFolder()));
        ASSERT_TRUE(QFile::link(file, varnock::serial::PortMap::portsFolder() + QStringLiteral("/com7")));
    } else {
        ASSERT_TRUE(pty.linkAs(7));
    }
    CVarnockDlg& d = open();
    ASSERT_EQ(widget<QComboBox>("IDC_COMBO_PORT")->findText(QStringLiteral("COM7")), 0);
    const std::function<void()> giveBack = oc.spoil(pty, file);
    const QString status = text("IDC_STATUS");

    openPort(QStringLiteral("COM7"), QStringLiteral("9600"));
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("请检查串口是否有效或被占用?"));
    EXPECT_EQ(prompter.messages[0].caption, QStringLiteral("串口打开错误!"));
    expectState({kOpenCaption, 0, kNotOpenedText, IDB_LED_OFF});
    EXPECT_EQ(text("IDC_STATUS"), status);
    EXPECT_FALSE(d.m_ctrlComm.GetPortOpen());

    // Once the device is usable again the same choices open it.
    if (giveBack) {
        giveBack();
        click("IDC_BTN_PORT");
        EXPECT_EQ(prompter.messages.size(), 1);
        expectState({kCloseCaption, 1, openedText(7, QStringLiteral("9600")), IDB_LED_ON});
        EXPECT_EQ(pty.lineSpeed(), 9600);
    }
    QFile::remove(varnock::serial::PortMap::portsFolder() + QStringLiteral("/com7"));
}

INSTANTIATE_TEST_SUITE_P(
    Devices, OpenErrorTest,
    ::testing::Values(
        OpenErrorCase{"Removed",
                      [](PseudoTerminal&, const QString& file) {
                          EXPECT_TRUE(QFile::remove(file));
                          return std::function<void()>();
                      },
                      true},
        // Held the way Qt holds a port: its lock file and exclusive mode (which
        // root passes; the lock file still stops it).
        OpenErrorCase{"HeldByAnotherProgram",
                      [](PseudoTerminal& pty, const QString&) {
                          auto holder = std::make_shared<QSerialPort>(pty.slavePath());
                          EXPECT_TRUE(holder->open(QIODevice::ReadWrite)) << qPrintable(holder->errorString());
                          return std::function<void()>([holder] { holder->close(); });
                      },
                      false},
        // A second run of this program that has the port open.
        OpenErrorCase{"HeldByAnotherRun",
                      [](PseudoTerminal&, const QString&) {
                          auto holder = std::make_shared<CMSComm>();
                          holder->SetCommPort(7);
                          EXPECT_NO_THROW(holder->SetPortOpen(true));
                          return std::function<void()>([holder] { holder->SetPortOpen(false); });
                      },
                      false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The state shown after each click.

class StateTest : public PortTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StateTest, EachClickShowsTheNewState)
{
    const bool confirmed = GetParam();
    PseudoTerminal pty;
    ASSERT_TRUE(pty.linkAs(2));
    open();
    const PortState start{kOpenCaption, 0, kNotOpenedText, IDB_LED_OFF};
    const PortState opened{kCloseCaption, 1, openedText(2, QStringLiteral("115200")), IDB_LED_ON};
    const PortState closed{kOpenCaption, 0, kClosedText, IDB_LED_OFF};
    expectState(start);
    EXPECT_EQ(text("IDC_STATUS"), QStringLiteral("目前状态:未设置数据协议、未连接打开串口"));
    if (confirmed)
        confirm(160, 120);

    // Unconfirmed settings are named on the status line; once confirmed the
    // open leaves it to the timer.
    const QString closedStatus = confirmed ? QStringLiteral("目前状态:未连接打开串口")
                                           : QStringLiteral("目前状态:未设置数据协议、未连接打开串口");
    choose("IDC_COMBO_PORT", QStringLiteral("COM2"));
    choose("IDC_COMBO_BAUD", QStringLiteral("115200"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const QString before = text("IDC_STATUS");
        click("IDC_BTN_PORT");
        expectState(opened);
        EXPECT_EQ(text("IDC_STATUS"), confirmed ? before : QStringLiteral("目前状态:未设置图象数据协议"));

        click("IDC_BTN_PORT");
        expectState(closed);
        EXPECT_EQ(text("IDC_STATUS"), closedStatus);
    }
    EXPECT_TRUE(prompter.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(SettingsConfirmedOrNot, StateTest, ::testing::Bool());

// ---------------------------------------------------------------------------
// The device goes away while the port is open.

class DeviceLostTest : public PortTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DeviceLostTest, NothingBreaksAndABackDeviceOpens)
{
    const bool keepSlave = GetParam();
    auto pty = std::make_unique<PseudoTerminal>(keepSlave);
    ASSERT_TRUE(pty->linkAs(5));
    CVarnockDlg& d = open();
    openPort(QStringLiteral("COM5"), QStringLiteral("115200"));
    ASSERT_EQ(d.m_bPortOpen, 1);
    pty->write("last words");
    ASSERT_TRUE(receivedCount(10));

    // The port shows as closed as soon as the loss is seen, as after a
    // click on the close button; what arrived is kept.
    pty->closeMaster();
    const QString statusBefore = text("IDC_STATUS");
    ASSERT_TRUE(processEventsUntil([&] { return d.m_bPortOpen == 0; }, 500));
    expectState({kOpenCaption, 0, kClosedText, IDB_LED_OFF});
    EXPECT_EQ(text("IDC_STATUS"), QStringLiteral("目前状态:未设置数据协议、未连接打开串口"));
    EXPECT_NE(text("IDC_STATUS"), statusBefore);
    EXPECT_FALSE(d.m_ctrlComm.GetPortOpen());
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(d.m_nRxCount, 10u);
    EXPECT_EQ(received(d), "last words");

    // No busy loop left behind: two seconds of event loop cost next to no CPU.
    const double cpuUsed = eventLoopCpuSeconds(2000);
    EXPECT_LT(cpuUsed, 0.2) << "the event loop spun";
    std::printf("CPU over 2 s after the device went away: %.3f s\n", cpuUsed);
    EXPECT_TRUE(prompter.messages.isEmpty());

    // The device is back under the same name.
    pty = std::make_unique<PseudoTerminal>(keepSlave);
    ASSERT_TRUE(pty->linkAs(5));
    click("IDC_BTN_PORT");
    EXPECT_TRUE(prompter.messages.isEmpty());
    expectState({kCloseCaption, 1, openedText(5, QStringLiteral("115200")), IDB_LED_ON});
    pty->write("again");
    ASSERT_TRUE(receivedCount(15));
    EXPECT_EQ(received(d), "last wordsagain");
}

INSTANTIATE_TEST_SUITE_P(SlaveKeptOrNot, DeviceLostTest, ::testing::Bool());

}  // namespace
