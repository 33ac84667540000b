// The settings group: the protocol radios and the confirm button.
#include "tests/app/expected_picture.h"
#include "tests/app/scenario_fixture.h"

#include "resources/resource.h"

#include <QRadioButton>

using namespace varnock::driver;

namespace {

class SettingsTest : public ScenarioTest {
protected:
    // Everything confirm or the image type could touch, as readable lines.
    QStringList state(bool withImageType = true)
    {
        const CVarnockDlg& d = dlg();
        QStringList lines{
            QStringLiteral("protocol %1").arg(d.m_nProtocol),
            QStringLiteral("cols %1 rows %2 flag %3").arg(d.m_nCols).arg(d.m_nRows).arg(d.m_nLineFlag),
            QStringLiteral("confirmed %1 shown %2 ready %3 file %4")
                .arg(d.m_bSettingsConfirmed)
                .arg(d.m_bImageShown)
                .arg(d.m_bFrameReady)
                .arg(d.m_bShowFile),
            QStringLiteral("port %1 count %2 bytes %3")
                .arg(d.m_bPortOpen)
                .arg(d.m_nRxCount)
                .arg(d.m_vecRxData.size()),
            QStringLiteral("status ") + text("IDC_STATUS"),
            QStringLiteral("hint ") + text("IDC_HINT"),
        };
        if (withImageType)
            lines << QStringLiteral("type %1").arg(d.m_nImageType);
        for (const auto& control : d.dialogTemplate().controls) {
            if (control.id > 0)
                lines << QStringLiteral("%1 %2").arg(control.symbol).arg(d.item(control.id)->isEnabled());
        }
        return lines;
    }

    void expectLocked()
    {
        for (int id : {IDC_RADIO_GRAY, IDC_RADIO_RGGB, IDC_EDIT_COLS, IDC_EDIT_ROWS, IDC_RADIO_DEFAULT,
                       IDC_RADIO_CUSTOM, IDC_EDIT_LINE_FLAG})
            EXPECT_FALSE(dlg().item(id)->isEnabled()) << id;
        for (int id : {IDC_BTN_CONFIRM, IDC_BTN_SHOW, IDC_BTN_STOP, IDC_BTN_CLEAR, IDC_BTN_PORT, IDC_COMBO_PORT,
                       IDC_COMBO_BAUD, IDC_BTN_SAVE_IMAGE, IDC_BTN_OPEN_SAVED})
            EXPECT_TRUE(dlg().item(id)->isEnabled()) << id;
    }
};

TEST_F(SettingsTest, ConfirmWithThePortClosed)
{
    CVarnockDlg& d = start();
    click("IDC_BTN_CONFIRM");
    EXPECT_EQ(d.m_bSettingsConfirmed, 1);
    EXPECT_EQ(text("IDC_STATUS"), QStringLiteral("目前状态:未连接打开串口"));
    expectLocked();
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(SettingsTest, ConfirmWithThePortOpenLeavesTheStatusLine)
{
    CVarnockDlg& d = start();
    openDevicePort();
    const QString before = text("IDC_STATUS");
    ASSERT_EQ(before, QStringLiteral("目前状态:未设置图象数据协议"));
    click("IDC_BTN_CONFIRM");
    EXPECT_EQ(d.m_bSettingsConfirmed, 1);
    EXPECT_EQ(text("IDC_STATUS"), before);
    expectLocked();
}

// Confirm reads what the exchange reaches: it stops at the first edit that
// holds no whole number, and the settings are confirmed and locked anyway.
TEST_F(SettingsTest, ConfirmReadsWhatTheExchangeReaches)
{
    struct Case {
        const char *cols, *rows;
        const char* flag;  // nullptr: default protocol
        int m, n, f;
        bool prompted;
    } cases[] = {
        {"80", "60", nullptr, 80, 60, 255, false},
        {"-3", "0", "300", -3, 0, 300, false},
        {"a", "50", nullptr, 160, 120, 255, true},
        {"", "50", "7", 160, 120, 255, true},
        {"50", "1.5", nullptr, 50, 120, 255, true},
        {"50", "60", "z", 50, 60, 255, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cols << "|" << c.rows << "|" << (c.flag ? c.flag : "-"));
        CVarnockDlg& d = start();
        prompter.messages.clear();
        type("IDC_EDIT_COLS", QString::fromUtf8(c.cols));
        type("IDC_EDIT_ROWS", QString::fromUtf8(c.rows));
        if (c.flag) {
            // Custom reads the controls too: check the prompt of confirm alone.
            click("IDC_RADIO_CUSTOM");
            prompter.messages.clear();
            type("IDC_EDIT_LINE_FLAG", QString::fromUtf8(c.flag));
        }
        click("IDC_BTN_CONFIRM");
        EXPECT_EQ(d.m_nCols, c.m);
        EXPECT_EQ(d.m_nRows, c.n);
        EXPECT_EQ(d.m_nLineFlag, c.f);
        if (c.prompted) {
            ASSERT_EQ(prompter.messages.size(), 1);
            EXPECT_EQ(prompter.messages[0].text, QStringLiteral("请输入一个整数。"));
        } else {
            EXPECT_TRUE(prompter.messages.isEmpty());
        }
        EXPECT_EQ(d.m_bSettingsConfirmed, 1);
        EXPECT_EQ(text("IDC_STATUS"), QStringLiteral("目前状态:未连接打开串口"));
        expectLocked();
    }
}

// Custom reads the controls and enables the flag edit; default only disables
// it, and the protocol follows at the next exchange.
TEST_F(SettingsTest, ProtocolRadios)
{
    CVarnockDlg& d = start();
    type("IDC_EDIT_COLS", "80");
    click("IDC_RADIO_CUSTOM");
    EXPECT_EQ(d.m_nCols, 80);
    EXPECT_EQ(d.m_nProtocol, 1);
    EXPECT_TRUE(widget("IDC_EDIT_LINE_FLAG")->isEnabled());

    type("IDC_EDIT_LINE_FLAG", "170");
    type("IDC_EDIT_COLS", "90");
    click("IDC_RADIO_DEFAULT");
    EXPECT_FALSE(widget("IDC_EDIT_LINE_FLAG")->isEnabled());
    EXPECT_EQ(d.m_nCols, 80);
    EXPECT_EQ(d.m_nProtocol, 1);
    EXPECT_EQ(d.m_nLineFlag, 255);

    click("IDC_BTN_CONFIRM");
    EXPECT_FALSE(widget("IDC_EDIT_LINE_FLAG")->isEnabled());
    EXPECT_EQ(d.m_nProtocol, 0);
    EXPECT_EQ(d.m_nCols, 90);
    EXPECT_EQ(d.m_nLineFlag, 170);  // a disabled edit is still exchanged
    EXPECT_TRUE(prompter.messages.isEmpty());
}

// Confirming is one way: a second confirm changes nothing, and neither
// closing the port nor clearing data undoes it.
TEST_F(SettingsTest, ConfirmStays)
{
    CVarnockDlg& d = start();
    confirm(120, 90, true, 254);
    const QStringList once = state();
    click("IDC_BTN_CONFIRM");
    EXPECT_EQ(state(), once);
    EXPECT_TRUE(prompter.messages.isEmpty());

    openDevicePort();
    receive(QByteArray(100, '\x01'));
    click("IDC_BTN_CLEAR");
    click("IDC_BTN_PORT");
    ASSERT_EQ(d.m_bPortOpen, 0);
    EXPECT_EQ(d.m_bSettingsConfirmed, 1);
    EXPECT_EQ(text("IDC_STATUS"), QStringLiteral("目前状态:未连接打开串口"));
    expectLocked();
    EXPECT_EQ(d.m_nCols, 120);
    EXPECT_EQ(d.m_nRows, 90);
    EXPECT_EQ(d.m_nProtocol, 1);
    EXPECT_EQ(d.m_nLineFlag, 254);
}

// The image type is read into its member and nothing else follows from it:
// the same state and the same grey picture as with the grey type.
TEST_F(SettingsTest, ImageTypeChangesNothingElse)
{
    QStringList states[2];
    QImage pictures[2];
    const PixelRows frame = gradientFrame(160, 120);
    for (int imageType : {0, 1}) {
        SCOPED_TRACE(imageType);
        CVarnockDlg& d = start();
        // The colour button is disabled from the start; only code can pick it.
        widget<QRadioButton>(imageType ? "IDC_RADIO_RGGB" : "IDC_RADIO_GRAY")->setChecked(true);
        confirm(160, 120);
        EXPECT_EQ(d.m_nImageType, imageType);
        states[imageType] = state(false);
        openDevicePort();
        receive(wireBytes(frame));
        click("IDC_BTN_SHOW");
        settle();
        paint();
        pictures[imageType] = surface();
        EXPECT_EQ(pictures[imageType],
                  expectedPicture(erased, frame, expectedScale(widget("IDC_PICTURE")->size(), 160, 120)));
    }
    EXPECT_EQ(states[1], states[0]);
    EXPECT_EQ(pictures[1], pictures[0]);
}

}  // namespace
