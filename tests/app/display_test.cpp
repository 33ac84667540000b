// Show, stop, clear and the paint that serves them, driven through the
// dialog's buttons with a device on COM1.
#include "tests/app/expected_picture.h"
#include "tests/app/scenario_fixture.h"

#include "platform/picture_surface.h"

#include <QAbstractButton>
#include <QPainter>
#include <QScreen>
#include <QStyle>

#include <climits>

using namespace varnock::driver;

namespace {

class DisplayTest : public ScenarioTest {
protected:
    // A pixel no pass or erase would leave there: shows whether the surface
    // was erased or drawn over since.
    void markSurface()
    {
        dlg().m_ctrlPicture->canvas().setPixel(kMark, qRgb(255, 0, 0));
    }
    bool marked() const { return surface().pixel(kMark) == qRgb(255, 0, 0); }

    QSize pictureSize() const { return widget("IDC_PICTURE")->size(); }

    // A click that reaches the handler before a pending paint. A mouse press
    // repaints the button at once, and that serves the window's pending paint
    // first, so this one comes without a mouse.
    void clickBeforePaint(const char* objectName)
    {
        auto* button = widget<QAbstractButton>(objectName);
        ASSERT_TRUE(button && button->isEnabled());
        button->click();
    }

    static constexpr QPoint kMark{300, 340};
};

// Each refusal of show, in the order the checks run, and the cases that pass.
TEST_F(DisplayTest, ShowRefusalsInOrder)
{
    struct Case {
        const char* name;
        bool portOpen;
        bool confirmed;
        int cols;
        int received;  // bytes the device sent before show
        const char* text;  // nullptr: show goes ahead
        const char* caption;
    } cases[] = {
        {"port closed, unconfirmed", false, false, 160, 0, "请先确认数据相关设置并打开串口通信!", "操作错误"},
        {"port closed after data came, unconfirmed", false, false, 160, 400,
         "请先确认数据相关设置并打开串口通信!", "操作错误"},
        {"port closed, confirmed", false, true, 160, 400, "请先打开串口通信!", "操作错误"},
        {"port open, unconfirmed", true, false, 160, 400, "请先确认数据相关设置!", "操作错误"},
        {"one byte short of a row", true, true, 160, 159, "尚未接收到一行图像数据!", "无法显示"},
        {"nothing received", true, true, 160, 0, "尚未接收到一行图像数据!", "无法显示"},
        {"M = -1", true, true, -1, 400, "尚未接收到一行图像数据!", "无法显示"},
        {"M = INT_MIN", true, true, INT_MIN, 400, "尚未接收到一行图像数据!", "无法显示"},
        {"exactly one row", true, true, 160, 160, nullptr, nullptr},
        {"M = 0, nothing received", true, true, 0, 0, nullptr, nullptr},
        {"M = 1", true, true, 1, 1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVarnockDlg& d = start();
        if (c.portOpen || c.received > 0)
            openDevicePort();
        if (c.received > 0)
            receive(wireBytes(gradientFrame(c.received, 1)));
        if (!c.portOpen && d.m_bPortOpen)
            click("IDC_BTN_PORT");
        ASSERT_EQ(d.m_bPortOpen, c.portOpen ? 1 : 0);
        if (c.confirmed)
            confirm(c.cols, 120);
        else
            type("IDC_EDIT_COLS", "x");  // an exchange before the refusal would prompt
        ASSERT_TRUE(prompter.messages.isEmpty()) << prompter.lastText().toStdString();
        settle();
        markSurface();

        click("IDC_BTN_SHOW");
        if (c.text) {
            ASSERT_EQ(prompter.messages.size(), 1);
            EXPECT_EQ(prompter.messages[0].text, QString::fromUtf8(c.text));
            EXPECT_EQ(prompter.messages[0].caption, QString::fromUtf8(c.caption));
            EXPECT_EQ(d.m_bFrameReady, 0);
            EXPECT_EQ(d.m_bImageShown, 0);
            EXPECT_EQ(d.m_nRxCount, static_cast<uint32_t>(c.received));
            settle();
            EXPECT_TRUE(marked()) << "a refused show asked for a repaint";
        } else {
            EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.lastText().toStdString();
            EXPECT_EQ(d.m_bFrameReady, 1);
            EXPECT_EQ(d.m_bImageShown, 0);
            EXPECT_TRUE(d.m_ctrlPicture->erasePending()) << "show must ask for an erase";
            settle();
            paint();
            EXPECT_EQ(d.m_bFrameReady, 0);
            EXPECT_FALSE(marked()) << "the paint must erase the picture";
        }
        prompter.messages.clear();
    }
}

// 160 bytes in the default protocol: the pass draws row 0 and nothing else.
TEST_F(DisplayTest, OneRowIsDrawn)
{
    CVarnockDlg& d = start();
    openDevicePort();
    confirm(160, 120);
    const PixelRows row = gradientFrame(160, 1, 11);
    receive(wireBytes(row));
    click("IDC_BTN_SHOW");
    settle();
    paint();
    EXPECT_EQ(d.m_bImageShown, 1);
    EXPECT_EQ(d.m_bFrameReady, 0);
    EXPECT_EQ(surface(), expectedPicture(erased, row, expectedScale(pictureSize(), 160, 120)));
}

TEST_F(DisplayTest, ClearBeforeThePaintWithdrawsTheShow)
{
    CVarnockDlg& d = start();
    openDevicePort();
    confirm(160, 120);
    receive(wireBytes(gradientFrame(160, 3)));
    click("IDC_BTN_SHOW");
    ASSERT_EQ(d.m_bFrameReady, 1);
    ASSERT_EQ(d.m_bImageShown, 0) << "the paint came before clear";
    clickBeforePaint("IDC_BTN_CLEAR");
    EXPECT_EQ(d.m_bFrameReady, 0);
    settle();
    paint();
    EXPECT_EQ(surface(), erased);
    EXPECT_EQ(text("IDC_STATUS"), QStringLiteral("已接收0byte，一幅图像共有19200byte"));
    EXPECT_EQ(d.m_bImageShown, 0);
    EXPECT_EQ(d.m_nRxCount, 0u);
    EXPECT_TRUE(d.m_vecRxData.empty());
}

TEST_F(DisplayTest, StopBeforeThePaintLeavesNothingToSave)
{
    CVarnockDlg& d = start();
    openDevicePort();
    confirm(160, 120);
    const QByteArray bytes = wireBytes(gradientFrame(160, 3));
    receive(bytes);
    click("IDC_BTN_SHOW");
    ASSERT_EQ(d.m_bImageShown, 0) << "the paint came before stop";
    clickBeforePaint("IDC_BTN_STOP");
    EXPECT_EQ(d.m_bFrameReady, 0);
    settle();
    paint();
    EXPECT_EQ(surface(), erased);
    EXPECT_EQ(d.m_bImageShown, 0);
    // Stop keeps the data.
    EXPECT_EQ(d.m_nRxCount, static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(d.m_vecRxData.data()), static_cast<int>(d.m_vecRxData.size())),
              bytes);

    ASSERT_TRUE(prompter.messages.isEmpty());
    click("IDC_BTN_SAVE_IMAGE");
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("串口未收到数据或未显示串口数据图像!"));
    EXPECT_EQ(prompter.messages[0].caption, QStringLiteral("保存串口数据图像失败"));
}

// The clear text names the frame size of the exchanged settings, computed in
// 32 bits and written as a signed number.
TEST_F(DisplayTest, ClearReportsTheFrameSize)
{
    struct Case {
        bool custom;
        int cols, rows;
        const char* total;
    } cases[] = {
        {false, 160, 120, "19200"},
        {true, 160, 120, "19320"},
        {false, 1, 1, "1"},
        {true, 0, 7, "7"},
        {false, -1, 120, "-120"},
        {true, -1, 120, "0"},
        {false, 65536, 65536, "0"},
        {true, INT_MAX, 1, "-2147483648"},
        {false, INT_MIN, -1, "-2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.custom ? "custom " : "default ") << c.cols << " x " << c.rows);
        CVarnockDlg& d = start();
        confirm(c.cols, c.rows, c.custom);
        ASSERT_EQ(d.m_nProtocol, c.custom ? 1 : 0);
        click("IDC_BTN_CLEAR");
        EXPECT_EQ(text("IDC_STATUS"), QStringLiteral("已接收0byte，一幅图像共有") + c.total + QStringLiteral("byte"));
        EXPECT_TRUE(prompter.messages.isEmpty());
    }
}

// After a pass: clear empties the data and the picture, withdraws both
// requests, and leaves the mark that a picture was shown.
TEST_F(DisplayTest, ClearAfterAPass)
{
    CVarnockDlg& d = start();
    openDevicePort();
    confirm(160, 120);
    receive(wireBytes(gradientFrame(160, 2)));
    click("IDC_BTN_SHOW");
    settle();
    paint();
    ASSERT_EQ(d.m_bImageShown, 1);
    ASSERT_NE(surface(), erased);

    receive(QByteArray(30, '\x40'));
    d.m_bFrameReady = 1;  // requests pending, as the receiver and the viewer leave them
    d.m_bShowFile = 1;
    clickBeforePaint("IDC_BTN_CLEAR");
    EXPECT_EQ(d.m_bImageShown, 1);
    EXPECT_EQ(d.m_bFrameReady, 0);
    EXPECT_EQ(d.m_bShowFile, 0);
    EXPECT_EQ(d.m_nRxCount, 0u);
    EXPECT_TRUE(d.m_vecRxData.empty());
    EXPECT_TRUE(d.m_ctrlPicture->erasePending());  // the screen changes at the paint
    settle();
    paint();
    EXPECT_EQ(surface(), erased);

    // The buffer starts again at the first byte after the clear.
    const PixelRows row = gradientFrame(160, 1, 99);
    receive(wireBytes(row));
    click("IDC_BTN_SHOW");
    settle();
    paint();
    EXPECT_EQ(surface(), expectedPicture(erased, row, expectedScale(pictureSize(), 160, 120)));
}

// A clear keeps the memory of a buffer the stream filled, with room to grow,
// so that the next cycles neither fault it in again nor copy it; it gives
// back one the stream left mostly empty.
TEST_F(DisplayTest, ClearKeepsTheMemoryOnlyWhileTheStreamFillsIt)
{
    CVarnockDlg& d = start();
    openDevicePort();
    confirm(160, 120);
    receive(QByteArray(100000, '\x40'));
    ASSERT_LE(d.m_vecRxData.capacity(), 200000u);

    click("IDC_BTN_CLEAR");
    EXPECT_TRUE(d.m_vecRxData.empty());
    EXPECT_EQ(d.m_vecRxData.capacity(), 400000u);

    receive(QByteArray(150000, '\x40'));
    click("IDC_BTN_CLEAR");
    EXPECT_EQ(d.m_vecRxData.capacity(), 400000u);

    receive(QByteArray(49999, '\x40'));
    click("IDC_BTN_CLEAR");
    EXPECT_EQ(d.m_vecRxData.capacity(), 0u);
}

// A paint the window system asks for, with no request pending, shows the
// surface as it is: no erase, no pass.
TEST_F(DisplayTest, PaintWithoutRequestsKeepsThePicture)
{
    CVarnockDlg& d = start();
    openDevicePort();
    confirm(160, 120);
    receive(wireBytes(gradientFrame(160, 4)));
    click("IDC_BTN_SHOW");
    settle();
    paint();
    ASSERT_EQ(d.m_bFrameReady, 0);
    ASSERT_EQ(d.m_bShowFile, 0);
    markSurface();
    const QImage before = surface();
    d.m_bImageShown = 0;  // a pass would set it again
    paint();
    d.update();
    settle();
    EXPECT_EQ(surface(), before);
    EXPECT_EQ(d.m_bImageShown, 0);
}

// Minimised, a paint draws the icon only and leaves the request for later.
TEST_F(DisplayTest, PaintWhileMinimisedKeepsTheRequest)
{
    CVarnockDlg& d = start();
    openDevicePort();
    confirm(160, 120);
    const PixelRows rows = gradientFrame(160, 3, 5);
    receive(wireBytes(rows));
    click("IDC_BTN_SHOW");
    d.showMinimized();
    ASSERT_TRUE(d.isMinimized());
    settle();
    paint();
    QImage shot(d.size(), QImage::Format_RGB32);
    shot.fill(Qt::magenta);
    d.render(&shot, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    EXPECT_EQ(d.m_bFrameReady, 1);
    EXPECT_EQ(d.m_bImageShown, 0);
    EXPECT_EQ(surface(), erased);

    // The window's background with the icon in the middle, nothing else.
    QImage expected(d.size(), QImage::Format_RGB32);
    expected.fill(d.palette().color(QPalette::Window));
    {
        const int edge = d.style()->pixelMetric(QStyle::PM_LargeIconSize);
        QPainter painter(&expected);
        d.m_hIcon.paint(&painter, (d.width() - edge + 1) / 2, (d.height() - edge + 1) / 2, edge, edge);
    }
    EXPECT_EQ(shot, expected);
    EXPECT_NE(shot.pixel(d.width() / 2, d.height() / 2), expected.pixel(0, 0)) << "no icon drawn";

    d.showNormal();
    ASSERT_FALSE(d.isMinimized());
    settle();
    paint();
    EXPECT_EQ(d.m_bFrameReady, 0);
    EXPECT_EQ(d.m_bImageShown, 1);
    EXPECT_EQ(surface(), expectedPicture(erased, rows, expectedScale(pictureSize(), 160, 120)));
}

// The picture on screen after show is the frame the device sent, one s x s
// block per pixel, s = min(W / M, H / N), over the erased area.
TEST_F(DisplayTest, PictureMatchesTheFrame)
{
    struct Case {
        const char* name;
        bool custom;
        int flag;
        int cols, rows;
        int frames;  // sent back to back; the oldest is shown
    } cases[] = {
        {"default 160 x 120", false, 255, 160, 120, 1},
        {"custom 160 x 120, flag 255", true, 255, 160, 120, 1},
        {"custom 100 x 75, flag 170", true, 170, 100, 75, 1},
        {"default 200 x 40, width bound", false, 255, 200, 40, 1},
        {"default 40 x 150, height bound", false, 255, 40, 150, 1},
        {"default 160 x 120, two frames", false, 255, 160, 120, 2},
        {"custom 64 x 48, two frames", true, 255, 64, 48, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVarnockDlg& d = start();
        EXPECT_EQ(erased.pixel(0, 0), qRgb(0, 0, 0));
        EXPECT_EQ(erased.pixel(erased.width() - 1, erased.height() - 1), qRgb(0, 0, 0));
        EXPECT_EQ(erased.pixel(erased.width() / 2, erased.height() / 2), d.palette().color(QPalette::Window).rgb());
        openDevicePort();
        confirm(c.cols, c.rows, c.custom, c.flag);
        const PixelRows first = gradientFrame(c.cols, c.rows, 0, c.flag);
        for (int i = 0; i < c.frames; ++i) {
            const PixelRows frame = gradientFrame(c.cols, c.rows, 40 * i, c.flag);
            receive(c.custom ? wireBytes(frame, static_cast<char>(c.flag)) : wireBytes(frame));
        }
        click("IDC_BTN_SHOW");
        ASSERT_TRUE(prompter.messages.isEmpty()) << prompter.lastText().toStdString();
        settle();
        paint();
        EXPECT_EQ(d.m_bImageShown, 1);
        EXPECT_EQ(d.m_bFrameReady, 0);
        const int scale = expectedScale(pictureSize(), c.cols, c.rows);
        ASSERT_GE(scale, 1);
        EXPECT_EQ(surface(), expectedPicture(erased, first, scale));
        // What the window shows there is the surface.
        const QImage screen = d.screen()->grabWindow(d.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(screen.copy(widget("IDC_PICTURE")->geometry()), surface());
    }
}

// While a device streams past a whole frame, every receive event asks for the
// same picture again: it stays on screen without an erase or a redraw, until
// something else has touched the picture.
TEST_F(DisplayTest, StreamingPastAFrameKeepsThePicture)
{
    CVarnockDlg& d = start();
    openDevicePort();
    confirm(16, 12);
    const PixelRows frame = gradientFrame(16, 12);
    receive(wireBytes(frame));
    settle();
    const QImage shown = expectedPicture(erased, frame, expectedScale(pictureSize(), 16, 12));
    ASSERT_EQ(surface(), shown);
    ASSERT_EQ(d.m_bImageShown, 1);

    const quint64 changes = d.m_ctrlPicture->stamp();
    receive(QByteArray(40, '\x11'));
    settle();
    EXPECT_EQ(d.m_bFrameReady, 0);
    EXPECT_EQ(d.m_ctrlPicture->stamp(), changes);
    EXPECT_FALSE(d.m_ctrlPicture->erasePending());
    EXPECT_EQ(surface(), shown);

    markSurface();
    receive(QByteArray(40, '\x22'));
    settle();
    EXPECT_FALSE(marked()) << "a touched picture is erased and drawn again";
    EXPECT_EQ(surface(), shown);

    click("IDC_BTN_CLEAR");
    receive(wireBytes(gradientFrame(16, 12, 5)));
    settle();
    EXPECT_EQ(surface(), expectedPicture(erased, gradientFrame(16, 12, 5), expectedScale(pictureSize(), 16, 12)));

    // A clear that no paint has served yet also ends what the last pass showed:
    // the next frame, at the same settings, is drawn.
    clickBeforePaint("IDC_BTN_CLEAR");
    const QByteArray next = wireBytes(gradientFrame(16, 12, 9));
    d.m_vecRxData.assign(next.begin(), next.end());  // as the receiver leaves them
    d.m_nRxCount = static_cast<uint32_t>(next.size());
    d.m_bFrameReady = 1;
    settle();
    EXPECT_EQ(surface(), expectedPicture(erased, gradientFrame(16, 12, 9), expectedScale(pictureSize(), 16, 12)));
}

}  // namespace
