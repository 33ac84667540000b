// The Windows viewer on a COM port: a simulator (the Linux one, or the Windows
// one on the other COM port of a joined pair) sends one frame once the port is
// open; the dialog must draw it as the rasteriser does, save it as a BMP in the
// user's Pictures folder, and show the saved file pixel for pixel.
// sim_to_com.sh gives the port (VARNOCK_TEST_PORT) and the file whose creation
// starts the simulator (VARNOCK_TEST_TRIGGER), and the frame's size and rate.
#include "tests/app/dialog_harness.h"
#include "tests/app/expected_picture.h"

#include "tools/sim/frames.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>

using namespace varnock::driver;

namespace {

const QString kSavedAs = QStringLiteral("保存成功，保存为");

int environmentNumber(const char* name)
{
    bool ok = false;
    const int value = qEnvironmentVariable(name).toInt(&ok);
    return ok ? value : 0;
}

class ViewerComTest : public DialogTest {
protected:
    void SetUp() override
    {
        port = qEnvironmentVariable("VARNOCK_TEST_PORT");
        trigger = qEnvironmentVariable("VARNOCK_TEST_TRIGGER");
        baud = qEnvironmentVariable("VARNOCK_TEST_BAUD");
        cols = environmentNumber("VARNOCK_TEST_COLS");
        rows = environmentNumber("VARNOCK_TEST_ROWS");
        ASSERT_FALSE(port.isEmpty() || trigger.isEmpty() || baud.isEmpty()) << "run me through sim_to_com.sh";
        ASSERT_GT(cols, 0);
        ASSERT_GT(rows, 0);
    }

    // The simulator's gradient frame as the rows the dialog ought to draw.
    PixelRows simulatorFrame() const
    {
        const std::vector<uint8_t> pixels = varnock::sim::patternPixels(varnock::sim::Pattern::Gradient, cols, rows, 0);
        PixelRows frame;
        for (int r = 0; r < rows; ++r)
            frame.emplace_back(reinterpret_cast<const char*>(pixels.data()) + std::size_t(r) * cols, cols);
        return frame;
    }

    QString port, trigger, baud;
    int cols = 0;
    int rows = 0;
};

TEST_F(ViewerComTest, ShowsTheSimulatorsFrameAndSavesIt)
{
    // The real window system's plugin, not the offscreen one.
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("windows"));
    CVarnockDlg& d = open();
    const QImage erased = surface();
    confirm(cols, rows);
    openPort(port, baud);
    ASSERT_EQ(d.m_bPortOpen, 1) << qPrintable(port);

    // Only now may the simulator send: the frame's first byte is the first the port reads.
    QFile go(trigger);
    ASSERT_TRUE(go.open(QIODevice::WriteOnly)) << qPrintable(trigger);
    go.close();
    const uint32_t frameBytes = static_cast<uint32_t>(cols * rows);
    ASSERT_TRUE(processEventsUntil([&] { return d.m_nRxCount >= frameBytes; }, 60000))
        << d.m_nRxCount << " of " << frameBytes;
    settle();
    EXPECT_EQ(d.m_nRxCount, frameBytes);

    click("IDC_BTN_SHOW");
    settle();
    paint();
    ASSERT_EQ(d.m_bImageShown, 1);
    const QImage shown = surface();
    const QSize area = widget("IDC_PICTURE")->size();
    EXPECT_EQ(shown, expectedPicture(erased, simulatorFrame(), expectedScale(area, cols, rows)));

    // The snapshot goes to the user's Pictures folder as the window shows it.
    prompter.messages.clear();
    click("IDC_BTN_SAVE_IMAGE");
    ASSERT_EQ(prompter.messages.size(), 1);
    const RecordedMessage box = prompter.messages.front();
    ASSERT_TRUE(box.text.startsWith(kSavedAs)) << qPrintable(box.caption) << ": " << qPrintable(box.text);
    const QString path = box.text.mid(kSavedAs.size());
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()), QDir(pictures)) << qPrintable(path);
    EXPECT_EQ(QImage(path, "BMP").convertToFormat(QImage::Format_RGB32), shown);

    // ... and comes back from there pixel for pixel.
    click("IDC_BTN_CLEAR");
    settle();
    paint();
    ASSERT_EQ(surface(), erased);
    prompter.fileAnswers = {path};
    auto* openSaved = widget<QAbstractButton>("IDC_BTN_OPEN_SAVED");
    ASSERT_TRUE(openSaved && openSaved->isEnabled());
    openSaved->click();
    settle();
    paint();
    EXPECT_EQ(surface(), shown);
    QFile::remove(path);
}

}  // namespace
