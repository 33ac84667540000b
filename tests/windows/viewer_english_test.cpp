// The Windows viewer in English on a COM port: the simulator's frame, sent
// once the port is open (sim_to_com.sh), is drawn as the rasteriser does and
// saved, and the real box that says so is English, its button too.
#include "tests/app/dialog_harness.h"
#include "tests/app/expected_picture.h"
#include "tests/app/language_scope.h"
#include "tests/app/modal_watcher.h"

#include "platform/prompter.h"
#include "tools/sim/frames.h"

#include <QAbstractButton>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>

using namespace varnock::driver;

namespace {

// Drives the dialog from opening the port to a saved picture, with the language set to English
// throughout. Creating the trigger file releases the frame, the receive count tells when it has
// arrived, and the drawn surface is compared with a picture built from the same gradient. The
// saved file's path is then read out of the message box's own text, so the wording check must pass
// before the file can be compared.
TEST_F(DialogTest, EnglishWindowShowsTheFrameAndSavesIt)
{
    const LanguageScope english(varnock::core::ViewerLanguage::English);
    const QString port = qEnvironmentVariable("VARNOCK_TEST_PORT");
    const QString trigger = qEnvironmentVariable("VARNOCK_TEST_TRIGGER");
    const QString baud = qEnvironmentVariable("VARNOCK_TEST_BAUD");
    // An unset or non-numeric variable gives 0 here, which the checks below turn into a failure.
    const int cols = qEnvironmentVariableIntValue("VARNOCK_TEST_COLS");
    const int rows = qEnvironmentVariableIntValue("VARNOCK_TEST_ROWS");
    ASSERT_FALSE(port.isEmpty() || trigger.isEmpty() || baud.isEmpty()) << "run me through sim_to_com.sh";
    ASSERT_GT(cols, 0);
    ASSERT_GT(rows, 0);
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("windows"));

    CVarnockDlg& d = open();
    EXPECT_EQ(text("IDC_BTN_PORT"), QStringLiteral("Open port"));
    EXPECT_EQ(text("IDC_STATUS"), QStringLiteral("Status: protocol not set, port not open"));
    // Taken before anything is drawn, as the background the expected picture is built on.
    const QImage erased = surface();
    confirm(cols, rows);
    openPort(port, baud);
    ASSERT_EQ(d.m_bPortOpen, 1) << qPrintable(port);
    EXPECT_EQ(text("IDC_BTN_PORT"), QStringLiteral("Close port"));

    QFile go(trigger);
    ASSERT_TRUE(go.open(QIODevice::WriteOnly)) << qPrintable(trigger);
    go.close();
    // One byte per pixel: 640 by 480 would wait for 307200 bytes.
    const auto frameBytes = static_cast<uint32_t>(cols * rows);
    ASSERT_TRUE(processEventsUntil([&] { return d.m_nRxCount >= frameBytes; }, 60000))
        << d.m_nRxCount << " of " << frameBytes;
    click("IDC_BTN_SHOW");
    settle();
    paint();
    ASSERT_EQ(d.m_bImageShown, 1);
    const std::vector<uint8_t> pixels = varnock::sim::patternPixels(varnock::sim::Pattern::Gradient, cols, rows, 0);
    PixelRows frame;
    // Row r starts at byte r * cols, so with 640 columns row 2 starts at 1280.
    for (int r = 0; r < rows; ++r)
        frame.emplace_back(reinterpret_cast<const char*>(pixels.data()) + std::size_t(r) * cols, cols);
    const QImage shown = surface();
    EXPECT_EQ(shown, expectedPicture(erased, frame, expectedScale(widget("IDC_PICTURE")->size(), cols, rows)));

    // Qt's own box this time, as a user sees it.
    varnock::platform::setPrompter(nullptr);
    QString caption, body, ok;
    {
        // Must exist before the click, because a modal box holds up the click until it is closed.
        ModalWatcher watcher([&](QWidget* modal) {
            auto* box = static_cast<QMessageBox*>(modal);
            caption = box->windowTitle();
            body = box->text();
            if (QAbstractButton* button = box->button(QMessageBox::Ok))
                ok = button->text();
        });
        click("IDC_BTN_SAVE_IMAGE");
        EXPECT_EQ(watcher.seen, 1);
    }
    // Put back before the assertion below, which can leave the test early.
    varnock::platform::setPrompter(&prompter);
    EXPECT_EQ(caption, QStringLiteral("OK"));
    EXPECT_EQ(ok, QStringLiteral("OK"));
    const QString head = QStringLiteral("Saved as ");
    ASSERT_TRUE(body.startsWith(head)) << qPrintable(body);
    const QString path = body.mid(head.size());
    // QImage equality also compares formats, hence the conversion.
    EXPECT_EQ(QImage(path, "BMP").convertToFormat(QImage::Format_RGB32), shown);
    QFile::remove(path);
}

}  // namespace
