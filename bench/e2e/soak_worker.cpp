/*
 * Opens one viewer dialog after another with random settings, presses random buttons on each for 5
 * to 30 seconds, and reports everything as text lines on standard output. Dialog, actions and
 * reports share one thread and one event loop, so a handler that blocks also silences the tick
 * lines, which is how the supervisor notices a hang. Totals of finished dialogs are kept in the
 * Soak object and added to the live dialog's counts.
 */
#include "bench/e2e/soak_worker.h"

#include "tests/driver/dialog_driver.h"
#include "tests/driver/event_loop.h"
#include "core/frame_sizes.h"
#include "serial/port_map.h"
#include "tests/driver/proc_status.h"
#include "platform/prompter.h"
#include "bench/e2e/viewer_session.h"

#include <QString>

#include <cstdio>
#include <memory>
#include <random>

using namespace varnock::driver;

namespace {

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    // Output to a pipe is held back in blocks; without the flush, ticks would arrive late and look
    // like a hang.
    std::fflush(stdout);
}

// Passes every box on as a line; the run never waits for a click.
class ReportingPrompter : public varnock::platform::Prompter {
public:
    ReportingPrompter() { varnock::platform::setPrompter(this); }
    ~ReportingPrompter() override { varnock::platform::setPrompter(nullptr); }
    ReportingPrompter(const ReportingPrompter&) = delete;
    ReportingPrompter& operator=(const ReportingPrompter&) = delete;

    void showMessage(QWidget*, const QString& text, const QString& caption) override
    {
        say(QStringLiteral("message %1: %2").arg(caption, text));
    }
    QString chooseOpenFile(QWidget*, const varnock::platform::OpenFileRequest&) override { return QString(); }
};

// Owns at most one dialog at a time. The choices come from one seeded generator, so a seed repeats
// the sequence of draws, although timing still decides how many are used.
class Soak {
public:
    explicit Soak(const SoakWorkerOptions& options) : m_rng(options.seed), m_options(options) {}

    int run()
    {
        const int64_t end = steadyNowNs() + static_cast<int64_t>(m_options.seconds * 1e9);
        while (steadyNowNs() < end) {
            if (!startDialog())
                runEventLoopFor(500);  // reported; try again with other settings
            // Cut to the end of the whole run. The 64-bit factor is needed: 30000 ms is
            // 30,000,000,000 ns, beyond a 32-bit int.
            const int64_t segmentEnd = std::min(end, steadyNowNs() + uniform(5000, 30000) * int64_t(1000000));
            while (m_dialog && steadyNowNs() < segmentEnd) {
                act();
                runEventLoopFor(uniform(20, 1000));
            }
            stopDialog();
        }
        say(QStringLiteral("done %1 %2 %3 %4 %5 %6")
                .arg(m_bytes)
                .arg(m_frames)
                .arg(m_ticks)
                .arg(m_dialogs)
                .arg(m_actions)
                .arg(peakResidentKiB()));
        return 0;
    }

private:
    // Both ends are included, so uniform(0, 3) can pick each of the four rates.
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }

    QString randomBaud()
    {
        static const char* const rates[] = {"2400", "9600", "115200", "192000"};
        return QString::fromLatin1(rates[uniform(0, 3)]);
    }

    bool startDialog()
    {
        ViewerSetup setup;
        // Valid means what the hint asks for: 1..width by 1..height of the picture area.
        setup.cols = uniform(1, m_picWidth);
        setup.rows = uniform(1, m_picHeight);
        setup.custom = uniform(0, 1) == 1;
        setup.flag = uniform(0, 255);
        setup.baud = randomBaud();
        // Read before the increment below, so only the first attempt leaves the port closed.
        setup.openPort = m_dialogs > 0;  // the first dialog is measured idle first
        setup.show = false;
        ++m_dialogs;
        say(QStringLiteral("dialog %1 %2 %3 %4 %5 %6")
                .arg(m_dialogs)
                .arg(setup.cols)
                .arg(setup.rows)
                .arg(setup.custom ? 1 : 0)
                .arg(setup.flag)
                .arg(setup.baud));
        QString error;
        m_dialog = openViewer(setup, &error);
        if (!m_dialog) {
            say(QStringLiteral("error dialog %1: %2").arg(m_dialogs).arg(error));
            return false;
        }
        // The next dialog draws its size from the picture area this one measured.
        m_picWidth = m_dialog->m_nPicWidth;
        m_picHeight = m_dialog->m_nPicHeight;
        // Adds the live counts to those of finished dialogs, so the reported totals run on across
        // dialogs instead of starting again from zero.
        m_dialog->onTick = [this] {
            say(QStringLiteral("tick %1 %2")
                    .arg(m_bytes + m_dialog->bytesReceived())
                    .arg(m_frames + m_dialog->framesDrawn()));
        };
        if (!setup.openPort) {
            // The idle figure is taken after the dialog has settled and before the port opens, so
            // it holds no stream data; the supervisor's memory bound rests on it.
            runEventLoopFor(1500);
            say(QStringLiteral("idle %1").arg(residentKiB()));
            DialogDriver driver(*m_dialog);
            if (!driver.openPort(setup.port, setup.baud))
                say(QStringLiteral("error opening the port: %1").arg(driver.error()));
        }
        return true;
    }

    void stopDialog()
    {
        // A failed start leaves no dialog, and run() still comes through here.
        if (!m_dialog)
            return;
        // The counts go into the totals before the dialog that holds them is destroyed.
        m_bytes += m_dialog->bytesReceived();
        m_frames += m_dialog->framesDrawn();
        m_ticks += m_dialog->ticks();
        m_dialog->close();
        m_dialog.reset();
    }

    void act()
    {
        ++m_actions;
        DialogDriver driver(*m_dialog);
        bool ok = true;
        switch (uniform(0, 4)) {
        case 0:
            ok = driver.click("IDC_BTN_CLEAR");
            m_dialog->noteCleared();
            break;
        case 1:
            ok = driver.click("IDC_BTN_SHOW");
            break;
        case 2:
            ok = driver.click("IDC_BTN_STOP");
            break;
        case 3:
            ok = driver.closePort();
            // Keeps the event loop running while the port is closed, for up to 300 ms.
            runEventLoopFor(uniform(0, 300));
            // Skipped when closing failed, so the error reported below is that of the close.
            ok = ok && driver.openPort(QStringLiteral("COM1"), randomBaud());
            break;
        default:
            break;  // just let it run
        }
        if (!ok)
            say(QStringLiteral("error dialog %1: %2").arg(m_dialogs).arg(driver.error()));
        else if (m_dialog->m_bPortOpen && !m_dialog->m_ctrlComm.GetPortOpen())
            say(QStringLiteral("error dialog %1: the port closed by itself").arg(m_dialogs));
    }

    std::mt19937 m_rng;
    SoakWorkerOptions m_options;
    std::unique_ptr<BenchDialog> m_dialog;
    int m_picWidth = 160;   // until the first dialog has measured its picture area
    int m_picHeight = 120;
    uint64_t m_bytes = 0;
    uint64_t m_frames = 0;
    uint64_t m_ticks = 0;
    uint64_t m_dialogs = 0;
    uint64_t m_actions = 0;
};

}  // namespace

int runSoakWorker(const SoakWorkerOptions& options)
{
    // Done before any dialog exists; the empty list keeps the host's own serial devices from
    // coming in through this lister.
    varnock::serial::PortMap::setSystemDeviceLister([] { return QStringList(); });
    // Declared before the run so that it is registered for the first dialog and outlives the last
    // one.
    ReportingPrompter prompter;
    return Soak(options).run();
}
