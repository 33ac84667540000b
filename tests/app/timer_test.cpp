// The 500 ms tick: progress on the status line, the rotating hint, the
// automatic clear. The dialog's own clock is held, so every tick of this
// process is one the tests make, and the rotation's place is known from the
// first tick on (its counters live for the whole process).
#include "tests/app/expected_picture.h"
#include "tests/app/scenario_fixture.h"

#include <climits>

using namespace varnock::driver;

namespace {

const QString kNoteHead = QStringLiteral("说明：相素M*N表示列数是M,行数是N,其中");
const QString kWarning = QStringLiteral("警告：接收到的数据已超过一幅图像!请清空数据重新开始,否则程序自动清空数据");

// Ticks made in this process so far.
uint64_t g_ticks = 0;

// The rhythm from program start: three ticks a phase, the phase an 8-bit
// count, blank in every phase that is 1 mod 3.
bool blankOnTick(uint64_t tick)
{
    return (tick / 3) % 256 % 3 == 1;
}

QString status(uint32_t count, const char* total)
{
    return QStringLiteral("已接收%1byte，一幅图像共有").arg(count) + total + QStringLiteral("byte");
}

class TimerTest : public ScenarioTest {
protected:
    // One tick; the hint it left.
    QString tickOnce()
    {
        ++g_ticks;
        tick(1);
        return text("IDC_HINT");
    }
    bool nextTickBlank() const { return blankOnTick(g_ticks + 1); }
    void tickUntilNextIs(bool blank)
    {
        while (nextTickBlank() != blank)
            tickOnce();
    }
    QString note()
    {
        const QSize area = widget("IDC_PICTURE")->size();
        return kNoteHead + QStringLiteral("M不要超过%1,N不要超过%2").arg(area.width()).arg(area.height());
    }
    // What the hint of the tick just made must be, with no frame complete.
    QString noteOrBlank() { return blankOnTick(g_ticks) ? QString() : note(); }
};

TEST(HintRule, MatchesTheDescribedRhythm)
{
    // Ticks 1 and 2 shown, 3 to 5 blank, 6 to 11 shown, 12 to 14 blank, 15 to 20 shown.
    QString rhythm;
    for (uint64_t t = 1; t <= 20; ++t)
        rhythm += blankOnTick(t) ? '-' : 's';
    EXPECT_EQ(rhythm, QStringLiteral("ss---ssssss---ssssss"));
}

// Over more than 768 ticks: blank stretches of three, shown stretches of six,
// and once, where the phase wraps, one of nine.
TEST_F(TimerTest, HintRhythm)
{
    start();
    QString seen;  // 's' shown, '-' blank
    bool nineSeen = false;
    while (seen.size() < 800 || !nineSeen) {
        ASSERT_LT(seen.size(), 2000);
        const QString hint = tickOnce();
        EXPECT_EQ(hint, noteOrBlank()) << "tick " << g_ticks;
        seen += hint.isEmpty() ? '-' : 's';
        nineSeen = seen.contains(QStringLiteral("-sssssssss-"));
    }
    // The stretches between the first and the last change.
    const QStringList shown = seen.mid(seen.indexOf('-')).split('-', Qt::SkipEmptyParts);
    const QStringList blank = seen.mid(seen.indexOf('s')).split('s', Qt::SkipEmptyParts);
    int nines = 0;
    for (int i = 0; i + 1 < shown.size(); ++i) {
        EXPECT_TRUE(shown[i].size() == 6 || shown[i].size() == 9) << shown[i].size();
        nines += shown[i].size() == 9;
    }
    // One wrap in the window, or two when it began right before one.
    EXPECT_GE(nines, 1);
    EXPECT_LE(nines, 2);
    for (int i = 0; i + 1 < blank.size(); ++i)
        EXPECT_EQ(blank[i].size(), 3);
}

// The progress text while the port is open and the settings are confirmed;
// otherwise the earlier text stays. The hint rotates either way.
TEST_F(TimerTest, StatusLine)
{
    struct Case {
        const char* name;
        bool portOpen, confirmed, custom;
        const char* expected;  // nullptr: the text before the ticks stays
    } cases[] = {
        {"open, confirmed, default", true, true, false, "已接收1000byte，一幅图像共有19200byte"},
        {"open, confirmed, custom", true, true, true, "已接收1000byte，一幅图像共有19320byte"},
        {"closed, confirmed", false, true, false, nullptr},
        {"open, unconfirmed", true, false, false, nullptr},
        {"closed, unconfirmed", false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVarnockDlg& d = start();
        openDevicePort();
        if (c.confirmed)
            confirm(160, 120, c.custom);
        receive(QByteArray(1000, '\x7f'));
        if (!c.portOpen)
            click("IDC_BTN_PORT");
        ASSERT_EQ(d.m_bPortOpen, c.portOpen ? 1 : 0);
        const QString before = text("IDC_STATUS");
        for (int i = 0; i < 4; ++i) {
            const QString hint = tickOnce();
            EXPECT_EQ(hint, noteOrBlank());
            EXPECT_EQ(text("IDC_STATUS"), c.expected ? QString::fromUtf8(c.expected) : before);
            EXPECT_EQ(d.m_nRxCount, 1000u);
        }
    }
}

// The warning from one frame on, the automatic clear at two: F = 50 in the
// default protocol and 55 in the custom one (M = 10, N = 5).
TEST_F(TimerTest, WarningAndAutomaticClear)
{
    struct Case {
        bool custom;
        uint32_t count;
        bool blankTick;
        bool warning, clears;
    } cases[] = {
        {false, 49, false, false, false}, {false, 50, false, true, false}, {false, 99, false, true, false},
        {false, 100, false, true, true},  {false, 100, true, false, true}, {false, 170, false, true, true},
        {true, 54, false, false, false},  {true, 55, false, true, false},  {true, 109, false, true, false},
        {true, 110, false, true, true},   {true, 110, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.custom ? "custom " : "default ") << c.count
                                        << (c.blankTick ? " blank tick" : " shown tick"));
        const char* total = c.custom ? "55" : "50";
        CVarnockDlg& d = start();
        openDevicePort();
        confirm(10, 5, c.custom);
        tickUntilNextIs(c.blankTick);
        receive(QByteArray(static_cast<int>(c.count), '\x20'));
        settle();
        const QImage before = surface();

        const QString hint = tickOnce();
        EXPECT_EQ(hint, c.blankTick ? QString() : c.warning ? kWarning : note());
        if (c.clears) {
            EXPECT_EQ(d.m_nRxCount, 0u);
            EXPECT_TRUE(d.m_vecRxData.empty());
            EXPECT_EQ(d.m_bFrameReady, 0);
            EXPECT_EQ(text("IDC_STATUS"), status(0, total));
            settle();
            EXPECT_EQ(surface(), erased);
        } else {
            EXPECT_EQ(d.m_nRxCount, c.count);
            EXPECT_EQ(d.m_vecRxData.size(), c.count);
            EXPECT_EQ(text("IDC_STATUS"), status(c.count, total));
            settle();
            EXPECT_EQ(surface(), before);
        }
        // The next tick starts from what the clear left.
        const QString next = tickOnce();
        EXPECT_EQ(next, blankOnTick(g_ticks) ? QString() : c.clears || !c.warning ? note() : kWarning);
        EXPECT_EQ(text("IDC_STATUS"), status(c.clears ? 0 : c.count, total));
    }
}

// A frame size of 0 clears on every tick, whether or not the settings were
// confirmed; with the custom protocol M = 0 gives F = N and no such effect.
TEST_F(TimerTest, ZeroFrameSizeClearsEveryTick)
{
    struct Case {
        bool custom;
        const char *cols, *rows;
        bool clears;
        const char* total;
    } cases[] = {
        {false, "160", "0", true, "0"},
        {true, "160", "0", true, "0"},
        {false, "0", "120", true, "0"},
        {true, "0", "120", false, "120"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.custom ? "custom " : "default ") << c.cols << " x " << c.rows);
        CVarnockDlg& d = start();
        openDevicePort();
        type("IDC_EDIT_COLS", c.cols);
        type("IDC_EDIT_ROWS", c.rows);
        click(c.custom ? "IDC_RADIO_CUSTOM" : "IDC_RADIO_DEFAULT");
        const QString opened = text("IDC_STATUS");
        for (int i = 0; i < 6; ++i) {
            receive(QByteArray(7, '\x01'));
            const QString hint = tickOnce();
            if (c.clears) {
                EXPECT_EQ(hint, blankOnTick(g_ticks) ? QString() : kWarning);
                EXPECT_EQ(d.m_nRxCount, 0u);
                EXPECT_EQ(text("IDC_STATUS"), status(0, c.total));
            } else {
                EXPECT_EQ(hint, noteOrBlank());
                EXPECT_EQ(d.m_nRxCount, 7u * static_cast<uint32_t>(i + 1));
                EXPECT_EQ(text("IDC_STATUS"), opened);
            }
        }
        EXPECT_TRUE(prompter.messages.isEmpty());
    }
}

// A negative M is used as it is: F = -120 reads as a huge unsigned size, so
// no warning, no clear, and the status line shows the signed total.
TEST_F(TimerTest, NegativeColumns)
{
    CVarnockDlg& d = start();
    openDevicePort();
    confirm(-1, 120);
    receive(QByteArray(300, '\x05'));
    for (int i = 0; i < 6; ++i) {
        const QString hint = tickOnce();
        EXPECT_EQ(hint, noteOrBlank());
        EXPECT_EQ(d.m_nRxCount, 300u);
        EXPECT_EQ(text("IDC_STATUS"), status(300, "-120"));
    }
}

// The note names the picture area's size as the dialog measured it.
TEST_F(TimerTest, NoteNamesThePictureSize)
{
    CVarnockDlg& d = start();
    tickUntilNextIs(false);
    const QSize area = widget("IDC_PICTURE")->size();
    EXPECT_EQ(tickOnce(), kNoteHead + QStringLiteral("M不要超过%1,N不要超过%2").arg(area.width()).arg(area.height()));

    d.m_nPicWidth = 647;
    d.m_nPicHeight = 528;
    tickUntilNextIs(false);
    EXPECT_EQ(tickOnce(), kNoteHead + QStringLiteral("M不要超过647,N不要超过528"));
}

// A tick reads the fields without prompting; a field that holds no number
// leaves its member at the last value it had.
TEST_F(TimerTest, TicksReadTheFieldsQuietly)
{
    CVarnockDlg& d = start();
    type("IDC_EDIT_ROWS", "1");
    type("IDC_EDIT_COLS", "1");
    tickOnce();
    EXPECT_EQ(d.m_nCols, 1);
    EXPECT_EQ(d.m_nRows, 1);
    type("IDC_EDIT_COLS", "1x");
    type("IDC_EDIT_ROWS", "9");
    for (int i = 0; i < 4; ++i)
        tickOnce();
    EXPECT_EQ(d.m_nCols, 1);
    EXPECT_EQ(d.m_nRows, 1);
    EXPECT_TRUE(prompter.messages.isEmpty());
    type("IDC_EDIT_COLS", "12");
    tickOnce();
    EXPECT_EQ(d.m_nCols, 12);
    EXPECT_EQ(d.m_nRows, 9);
}

}  // namespace
