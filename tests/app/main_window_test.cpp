// The main window as it starts: template, texts, lists, geometry, data
// exchange and the keys that end it.
#include "tests/app/dialog_harness.h"

#include "resources/lamp_bitmaps.h"
#include "tests/driver/pty.h"
#include "resources/resource.h"
#include "resources/template102.h"

#include <QButtonGroup>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <climits>

using namespace varnock::driver;

namespace {

// Gives the exact class name that Qt's meta object reports for a control kind. Names declared
// inside a namespace come fully qualified, hence the long form for BlackFrame, and two kinds share
// QLabel.
const char* expectedClass(varnock::platform::ControlKind kind)
{
    using K = varnock::platform::ControlKind;
    switch (kind) {
    case K::PushButton: return "QPushButton";
    case K::StaticText: return "QLabel";
    case K::GroupBox: return "QGroupBox";
    case K::Edit: return "QLineEdit";
    case K::DropDownList: return "QComboBox";
    case K::RadioButton: return "QRadioButton";
    case K::BlackFrame: return "varnock::platform::PictureSurface";
    case K::Bitmap: return "QLabel";
    case K::SerialControl: return "QWidget";
    }
    // No widget reports an empty class name, so a kind without a case above makes the caller's
    // comparison fail.
    return "";
}

TEST_F(DialogTest, BuiltFromTemplateInOrder)
{
    CVarnockDlg& d = open();
    const auto& controls = varnock::resources::template102().controls;
    // Counts direct children only, because Qt's own widgets inside a combo box would otherwise be
    // added. The number covers the controls without an id of their own too.
    EXPECT_EQ(d.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 33);
    // Stops the test here on a mismatch: the loop below indexes ids by the template's length, and
    // a 34th control would read past its end.
    ASSERT_EQ(controls.size(), 33u);
    const QList<int> ids = {1001, 1002, 1003, 1005, 1006, 1007, 1008, 1011, 1029, 1012, 1013,
                            1014, 1015, -1,   1016, -1,   1017, 1018, -1,   1019, 1020, -1,
                            1021, -1,   1022, 1024, -1,   1025, 1026, 1027, 1028, 1031, -1};
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const auto& c = controls[i];
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(c.id, ids[static_cast<int>(i)]);
        // Seven entries share -1, so an id cannot single one of them out. For these, only the
        // position in the list is checked.
        if (c.id == -1)
            continue;
        QWidget* w = d.item(c.id);
        ASSERT_TRUE(w);
        // The lookup by id and the lookup by symbol must end at the same object, otherwise tests
        // that use names would check a different control.
        EXPECT_EQ(w, widget(c.symbol));
        EXPECT_STREQ(w->metaObject()->className(), expectedClass(c.kind));
        // Two controls must start disabled and the others enabled; comparing the two booleans
        // checks both directions in one line.
        EXPECT_EQ(w->isEnabled(), c.id != IDC_EDIT_LINE_FLAG && c.id != IDC_RADIO_RGGB);
    }
    EXPECT_EQ(d.windowTitle(), QStringLiteral(" Lumera(V1.1)"));
}

TEST_F(DialogTest, TextsAsQuoted)
{
    open();
    const struct {
        const char* name;
        const char* text;
    } texts[] = {
        {"IDC_BTN_OPEN_SAVED", "打开已存图像"},
        {"IDC_BTN_SAVE_IMAGE", "保存串口图像"},
        {"IDC_BTN_CLEAR", "清空数据"},
        {"IDC_BTN_SHOW", "显示串口数据图像"},
        {"IDC_BTN_STOP", "停止更新显示"},
        {"IDC_RADIO_GRAY", "灰度图像"},
        {"IDC_RADIO_RGGB", "RGGB彩色图像"},
        {"IDC_PORT_LABEL", "系统搜索到可用的串口："},
        {"IDC_BTN_PORT", "打开串口"},
        {"IDC_BTN_CONFIRM", "确认设置"},
        {"IDC_RADIO_DEFAULT", "默认"},
        {"IDC_RADIO_CUSTOM", "自定义"},
        {"IDC_STATUS", "目前状态:未设置数据协议、未连接打开串口"},
        {"IDC_PORT_STATUS", "串口状态：串口未打开!"},
        {"IDC_HINT", ""},
        {"IDC_EDIT_COLS", "160"},
        {"IDC_EDIT_ROWS", "120"},
        {"IDC_EDIT_LINE_FLAG", "255"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(text(t.name), QString::fromUtf8(t.text)) << t.name;
    EXPECT_EQ(widget<QGroupBox>("IDC_GRP_PIXELS")->title(), QStringLiteral("相素大小："));
    EXPECT_EQ(widget<QGroupBox>("IDC_GRP_PROTOCOL")->title(), QStringLiteral("数据协议:"));
    // The controls named IDC_STATIC cannot be told apart by name, so their texts are gathered from
    // labels and group boxes alike and compared as a whole.
    QStringList statics;
    for (QWidget* w : dlg().findChildren<QWidget*>("IDC_STATIC", Qt::FindDirectChildrenOnly)) {
        if (auto* label = qobject_cast<QLabel*>(w))
            statics << label->text();
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            statics << box->title();
    }
    // Sorting both lists takes the order of the children out of the comparison, while a missing,
    // extra or doubled text still shows.
    statics.sort();
    QStringList expected{"×", "串口设置及选择", "选择波特率：", "图像数据设置", "行起始数据标志位",
                         "默认无行起始标志！", "自定义需设定行起始标志！"};
    expected.sort();
    EXPECT_EQ(statics, expected);
}

TEST_F(DialogTest, InitialStateAfterStartUp)
{
    CVarnockDlg& d = open();
    EXPECT_EQ(d.m_nCols, 160);
    EXPECT_EQ(d.m_nRows, 120);
    EXPECT_EQ(d.m_nLineFlag, 255);
    EXPECT_EQ(d.m_nImageType, 0);
    EXPECT_EQ(d.m_nProtocol, 0);
    EXPECT_EQ(d.m_nRxCount, 0u);
    EXPECT_TRUE(d.m_vecRxData.empty());
    for (int flag : {d.m_bSettingsConfirmed, d.m_bImageShown, d.m_bShowFile, d.m_bPortOpen, d.m_bBaudChosen,
                     d.m_bPortChosen, d.m_bFrameReady})
        EXPECT_EQ(flag, 0);
    // Vector equality checks the order as well as the members: 1022 has to come last, although the
    // template places it before 1025.
    EXPECT_EQ(d.m_vecLockIds, (std::vector<int>{1013, 1014, 1015, 1016, 1025, 1026, 1022}));

    EXPECT_FALSE(widget("IDC_RADIO_RGGB")->isEnabled());
    EXPECT_FALSE(widget("IDC_EDIT_LINE_FLAG")->isEnabled());
    EXPECT_TRUE(widget<QRadioButton>("IDC_RADIO_GRAY")->isChecked());
    EXPECT_TRUE(widget<QRadioButton>("IDC_RADIO_DEFAULT")->isChecked());
    EXPECT_FALSE(widget<QRadioButton>("IDC_RADIO_CUSTOM")->isChecked());
    // Qt turns autoDefault on for push buttons inside a dialog, and Enter in an edit field would
    // then click one of them. EnterEndsOnlyWithValidFields relies on both properties being off.
    for (auto* button : d.findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }

    auto* led = widget<QLabel>("IDC_PORT_LED");
    EXPECT_EQ(led->size(), QSize(30, 30));
    // Both images are brought to one pixel format first, since QImage equality also fails when
    // only the formats differ.
    EXPECT_EQ(led->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              varnock::resources::loadBitmapResource(IDB_LED_OFF).convertToFormat(QImage::Format_RGB32));

    // The picture geometry is the control's outer rectangle, frame included.
    const QRect picture = widget("IDC_PICTURE")->geometry();
    EXPECT_EQ(QRect(d.m_nPicLeft, d.m_nPicTop, d.m_nPicWidth, d.m_nPicHeight), picture);
    EXPECT_EQ(d.m_pPictureWnd, widget("IDC_PICTURE"));
    // This is integer division, so the width must be at least 640: 639 / 160 gives 3 and fails.
    EXPECT_GE(d.m_nPicWidth / 160, 4);  // the default frame fits at scale 4 or more
}

TEST_F(DialogTest, EditsAndListsNamedByTheirLabels)
{
    open();
    const struct {
        const char* name;
        const char* label;
    } named[] = {
        {"IDC_EDIT_COLS", "相素大小："},
        {"IDC_EDIT_ROWS", "相素大小："},
        {"IDC_EDIT_LINE_FLAG", "行起始数据标志位"},
        {"IDC_COMBO_PORT", "系统搜索到可用的串口："},
        {"IDC_COMBO_BAUD", "选择波特率："},
    };
    for (const auto& n : named)
        EXPECT_EQ(widget(n.name)->accessibleName(), QString::fromUtf8(n.label)) << n.name;
}

TEST_F(DialogTest, FixedSizeWindowWithMinimiseOnly)
{
    CVarnockDlg& d = open();
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    // The expected size goes through the dialog's own unit conversion, so no pixel count is fixed
    // here.
    EXPECT_EQ(d.size(), d.units().toPixels(QSize(601, 419)));
    const Qt::WindowFlags flags = d.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // Compares the whole type field instead of testing one bit. Qt::Dialog (3) contains the
    // Qt::Window bit (1), so a plain flag test would accept a dialog window as well.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);  // its own taskbar entry
}

TEST_F(DialogTest, TabOrderIsTemplateOrder)
{
    CVarnockDlg& d = open();
    QStringList chain;
    QWidget* first = widget("IDC_BTN_OPEN_SAVED");
    QWidget* w = first;
    // The focus chain is a ring, so the walk ends on meeting its starting widget again. Inner
    // parts of compound widgets fail the parent test, and labels and group boxes drop out by their
    // focus policy. The limit of 100 counts collected names, not steps.
    do {
        if (w->parentWidget() == &d && w->focusPolicy() != Qt::NoFocus)
            chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != first && chain.size() < 100);
    EXPECT_EQ(chain, (QStringList{"IDC_BTN_OPEN_SAVED", "IDC_BTN_SAVE_IMAGE", "IDC_BTN_CLEAR", "IDC_BTN_SHOW",
                                  "IDC_BTN_STOP", "IDC_RADIO_GRAY", "IDC_RADIO_RGGB", "IDC_EDIT_COLS",
                                  "IDC_EDIT_ROWS", "IDC_COMBO_PORT", "IDC_COMBO_BAUD", "IDC_BTN_PORT",
                                  "IDC_EDIT_LINE_FLAG", "IDC_BTN_CONFIRM", "IDC_RADIO_DEFAULT",
                                  "IDC_RADIO_CUSTOM"}));
}

TEST_F(DialogTest, RadioPairsAreSeparateGroups)
{
    open();
    click("IDC_RADIO_CUSTOM");
    EXPECT_TRUE(widget<QRadioButton>("IDC_RADIO_CUSTOM")->isChecked());
    EXPECT_FALSE(widget<QRadioButton>("IDC_RADIO_DEFAULT")->isChecked());
    // Were all four radio buttons in one exclusive group, checking IDC_RADIO_CUSTOM would have
    // unchecked this one.
    EXPECT_TRUE(widget<QRadioButton>("IDC_RADIO_GRAY")->isChecked());
    click("IDC_RADIO_DEFAULT");
    EXPECT_FALSE(widget<QRadioButton>("IDC_RADIO_CUSTOM")->isChecked());
}

TEST_F(DialogTest, PortListHoldsTheMappedPortsOnly)
{
    PseudoTerminal one, three;
    ASSERT_TRUE(one.linkAs(1));
    ASSERT_TRUE(three.linkAs(3));
    // COM2 names a device that is gone.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/pts/999999"), varnock::serial::PortMap::portsFolder() + "/com2"));
    // The links have to be in place before this call, because the port list is read straight after
    // it with no refresh in between.
    open();
    auto* ports = widget<QComboBox>("IDC_COMBO_PORT");
    QStringList names;
    for (int i = 0; i < ports->count(); ++i)
        names << ports->itemText(i);
    EXPECT_EQ(names, (QStringList{"COM1", "COM3"}));
    // Nothing is preselected in either list, so a port and a rate count as chosen only after the
    // user picks them.
    EXPECT_EQ(ports->currentIndex(), -1);

    auto* bauds = widget<QComboBox>("IDC_COMBO_BAUD");
    QStringList rates;
    for (int i = 0; i < bauds->count(); ++i)
        rates << bauds->itemText(i);
    EXPECT_EQ(rates, (QStringList{"2400", "9600", "115200", "192000"}));
    EXPECT_EQ(bauds->currentIndex(), -1);
}

TEST_F(DialogTest, PortListEmptyWithoutDevices)
{
    open();
    EXPECT_EQ(widget<QComboBox>("IDC_COMBO_PORT")->count(), 0);  // no "com1".."com4" from the template
}

// Texts typed into M, N and the flag; the members after the exchange; whether
// it succeeded; which field has the focus after a failure.
TEST_F(DialogTest, DataExchangeTable)
{
    // Fields are exchanged in the order M, N, flag, and the first bad one ends the exchange. With
    // "50", "", "1" the 50 is stored, N fails and keeps 120, and the flag stays 255 although its
    // text is valid. Surrounding blanks and a plus sign are accepted; hex, inner blanks and values
    // beyond int are not, so 2147483648, one above INT_MAX, fails.
    struct Case {
        const char *cols, *rows, *flag;
        int m, n, f;
        bool ok;
        const char* focus;
    } cases[] = {
        {"640", "480", "170", 640, 480, 170, true, nullptr},
        {"-5", "0", "-1", -5, 0, -1, true, nullptr},
        {"  +7 ", "\t12", "256  ", 7, 12, 256, true, nullptr},
        {"2147483647", "-2147483648", "0", INT_MAX, INT_MIN, 0, true, nullptr},
        {"abc", "99", "1", 160, 120, 255, false, "IDC_EDIT_COLS"},
        {"50", "", "1", 50, 120, 255, false, "IDC_EDIT_ROWS"},
        {"50", "60", "2147483648", 50, 60, 255, false, "IDC_EDIT_LINE_FLAG"},
        {"50", "1 2", "1", 50, 120, 255, false, "IDC_EDIT_ROWS"},
        {"-", "60", "1", 160, 120, 255, false, "IDC_EDIT_COLS"},
        {"0x10", "60", "1", 160, 120, 255, false, "IDC_EDIT_COLS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cols << "|" << c.rows << "|" << c.flag);
        // Each case needs a newly opened dialog: the failing rows expect untouched members to hold
        // 160, 120 and 255, not values left by the row before.
        CVarnockDlg& d = open();
        // QApplication::focusWidget() reports a widget only while the application has an active
        // window, and the failing rows check it below.
        d.activateWindow();
        // This field starts disabled, and a disabled widget can take neither typed keys nor the
        // focus that one of the rows expects on it.
        widget("IDC_EDIT_LINE_FLAG")->setEnabled(true);
        type("IDC_EDIT_COLS", QString::fromUtf8(c.cols));
        type("IDC_EDIT_ROWS", QString::fromUtf8(c.rows));
        type("IDC_EDIT_LINE_FLAG", QString::fromUtf8(c.flag));
        // Cleared just before the exchange, so the count below covers its prompts alone.
        prompter.messages.clear();
        EXPECT_EQ(d.UpdateData(true), c.ok);
        EXPECT_EQ(d.m_nCols, c.m);
        EXPECT_EQ(d.m_nRows, c.n);
        EXPECT_EQ(d.m_nLineFlag, c.f);
        if (c.ok) {
            EXPECT_TRUE(prompter.messages.isEmpty());
        } else {
            ASSERT_EQ(prompter.messages.size(), 1);
            EXPECT_EQ(prompter.messages[0].text, QStringLiteral("请输入一个整数。"));
            EXPECT_EQ(QApplication::focusWidget(), widget(c.focus));
        }
    }
}

TEST_F(DialogTest, EnterEndsOnlyWithValidFields)
{
    CVarnockDlg& d = open();
    type("IDC_EDIT_COLS", "x");
    QTest::keyClick(widget("IDC_EDIT_COLS"), Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("请输入一个整数。"));

    type("IDC_EDIT_COLS", "80");
    QTest::keyClick(widget("IDC_EDIT_COLS"), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The typed 80 has reached the member, so Enter ran the data exchange before it ended the
    // dialog.
    EXPECT_EQ(d.m_nCols, 80);
}

TEST_F(DialogTest, EnterOnAFocusedButtonPressesIt)
{
    CVarnockDlg& d = open();
    widget("IDC_BTN_SHOW")->setFocus();
    QTest::keyClick(widget("IDC_BTN_SHOW"), Qt::Key_Return);
    // Return went to the focused button and not to the dialog, which would have closed since the
    // fields are valid. The prompt checked next comes from the button's own action.
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(prompter.lastText(), QStringLiteral("请先确认数据相关设置并打开串口通信!"));
}

TEST_F(DialogTest, EscapeAndCloseBoxEnd)
{
    CVarnockDlg& esc = open();
    QTest::keyClick(widget("IDC_EDIT_COLS"), Qt::Key_Escape);
    EXPECT_FALSE(esc.isVisible());
    EXPECT_EQ(esc.result(), QDialog::Rejected);

    CVarnockDlg& box = open();
    type("IDC_EDIT_COLS", "not a number");  // Cancel does not validate
    box.close();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Rejected);
    // Had closing run the data exchange, the text typed above would have left a prompt here.
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(DialogTest, TimerTicksAboutEveryHalfSecond)
{
    open();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(processEventsUntil([&] { return !text("IDC_HINT").isEmpty(); }, 3000));
    // The clock starts only after open() returns, when part of the first interval may have passed:
    // if 150 ms of 500 are gone, the tick shows up at 350. Hence a lower bound well under half a
    // second.
    EXPECT_GE(clock.elapsed(), 300);  // the first tick, not an immediate write
    EXPECT_TRUE(text("IDC_HINT").startsWith(QStringLiteral("说明：相素M*N表示列数是M,行数是N,其中")));
}

}  // namespace
