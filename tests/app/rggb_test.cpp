// The viewer started with --rggb: the colour image type can be chosen, and
// with it each frame is drawn as an RGGB mosaic in colour. The mosaics here
// hold 200 on every red site, 100 on every green and 50 on every blue, so
// demosaiced every pixel that shows is (200, 100, 50), edges included.
#include "tests/app/expected_picture.h"
#include "tests/app/scenario_fixture.h"

#include "platform/picture_surface.h"

#include <QPainter>
#include <QRadioButton>
#include <QScreen>

#include <string>
#include <vector>

using namespace varnock::driver;

namespace {

const QColor kColour(200, 100, 50);

// Row r of the mosaic: R G R G ... on even rows, G B G B ... on odd ones.
QByteArray mosaicRow(int row, int cols)
{
    QByteArray bytes;
    for (int c = 0; c < cols; ++c)
        bytes.append(static_cast<char>(row % 2 == 0 ? (c % 2 == 0 ? 200 : 100) : (c % 2 == 0 ? 100 : 50)));
    return bytes;
}

PixelRows mosaic(int cols, int rows)
{
    PixelRows frame;
    for (int r = 0; r < rows; ++r)
        frame.push_back(mosaicRow(r, cols));
    return frame;
}

class RggbTest : public ScenarioTest {
protected:
    RggbTest() { rggbOffered = true; }

    // Picks the colour type and confirms M x N.
    void confirmColour(int cols, int rows, bool custom = false)
    {
        click("IDC_RADIO_RGGB");
        confirm(cols, rows, custom);
        ASSERT_EQ(dlg().m_nImageType, 1);
    }

    void showAndPaint()
    {
        click("IDC_BTN_SHOW");
        ASSERT_TRUE(prompter.messages.isEmpty()) << prompter.lastText().toStdString();
        settle();
        paint();
        ASSERT_EQ(dlg().m_bImageShown, 1);
    }

    // The erased picture with kColour on the blocks of the cells drawn:
    // rows[r] is how many cells of row r were drawn.
    QImage expectedColours(const std::vector<int>& rows, int scale) const
    {
        QImage picture = erased.convertToFormat(QImage::Format_RGB32);
        QPainter painter(&picture);
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            painter.fillRect(0, r * scale, rows[static_cast<std::size_t>(r)] * scale, scale, kColour);
        return picture;
    }

    int scale(int cols, int rows) const { return expectedScale(widget("IDC_PICTURE")->size(), cols, rows); }
};

// Without the option the button stays disabled; with it, it can be clicked,
// grey is still the start, and confirm locks it with the others.
TEST_F(RggbTest, TheOptionEnablesTheColourButton)
{
    for (const bool offered : {false, true}) {
        SCOPED_TRACE(offered ? "--rggb" : "no option");
        rggbOffered = offered;
        CVarnockDlg& d = start();
        EXPECT_EQ(widget("IDC_RADIO_RGGB")->isEnabled(), offered);
        EXPECT_TRUE(widget<QRadioButton>("IDC_RADIO_GRAY")->isChecked());
        EXPECT_EQ(d.m_nImageType, 0);
        if (!offered)
            continue;
        confirmColour(16, 12);
        EXPECT_FALSE(widget("IDC_RADIO_RGGB")->isEnabled());
        EXPECT_FALSE(widget("IDC_RADIO_GRAY")->isEnabled());
    }
}

// A whole frame in colour at the grey picture's scale and place, on the
// surface and on the screen; grey with the grey type.
TEST_F(RggbTest, MosaicIsDrawnInColour)
{
    CVarnockDlg& d = start();
    openDevicePort();
    confirmColour(8, 6);
    receive(wireBytes(mosaic(8, 6)));
    showAndPaint();
    const int s = scale(8, 6);
    ASSERT_GE(s, 2);
    EXPECT_EQ(surface(), expectedColours(std::vector<int>(6, 8), s));
    const QImage screen = d.screen()->grabWindow(d.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(screen.copy(widget("IDC_PICTURE")->geometry()), surface());

    // The same bytes with the grey type: the sites' grey levels.
    start();
    openDevicePort();
    confirm(8, 6);
    receive(wireBytes(mosaic(8, 6)));
    showAndPaint();
    EXPECT_EQ(surface(), expectedPicture(erased, mosaic(8, 6), s));
}

// Custom protocol: row 3 brings 5 of its 8 pixels, and the flag after them
// (column 5 > M / 2) begins row 4. The rows after it keep their places, so
// their sites keep their colours; the 3 cells never sent stay undrawn.
TEST_F(RggbTest, FlagRowsHoldInColour)
{
    start();
    openDevicePort();
    confirmColour(8, 6, true);
    PixelRows rows = mosaic(8, 6);
    rows[3].truncate(5);
    receive(wireBytes(rows, '\xff'));
    showAndPaint();
    EXPECT_EQ(surface(), expectedColours({8, 8, 8, 5, 8, 8}, scale(8, 6)));
}

// A snapshot saves the colour picture as shown.
TEST_F(RggbTest, SnapshotHoldsTheColours)
{
    start();
    openDevicePort();
    confirmColour(8, 6);
    receive(wireBytes(mosaic(8, 6)));
    showAndPaint();
    const QImage shown = expectedColours(std::vector<int>(6, 8), scale(8, 6));
    ASSERT_EQ(surface(), shown);

    prompter.messages.clear();
    click("IDC_BTN_SAVE_IMAGE");
    ASSERT_EQ(prompter.messages.size(), 1);
    const QString savedAs = QStringLiteral("保存成功，保存为");
    ASSERT_TRUE(prompter.messages[0].text.startsWith(savedAs)) << prompter.messages[0].text.toStdString();
    const QString path = prompter.messages[0].text.mid(savedAs.size());
    const QImage file(path, "BMP");
    ASSERT_FALSE(file.isNull()) << path.toStdString();
    EXPECT_EQ(file.convertToFormat(QImage::Format_RGB32), shown);
    EXPECT_EQ(file.pixelColor(0, 0), kColour);
}

}  // namespace
