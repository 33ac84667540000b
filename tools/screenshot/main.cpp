// Makes the README's screenshots: the real viewer, fed by the simulator on
// COM1 (or the port given), in Chinese or, with --language en, in English,
// driven through its controls like a user would, then the screen is saved. Run it through scripts/screenshot.sh or
// scripts/windows/screenshot.sh, which provide the X server and the simulator.
#include "app/VarnockDlg.h"
#include "app/window_language.h"
#include "tests/driver/dialog_driver.h"
#include "tests/driver/event_loop.h"
#include "serial/port_map.h"
#include "resources/resource.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <cstring>

using namespace varnock::driver;

int main(int argc, char** argv)
{
    auto language = varnock::core::ViewerLanguage::Chinese;
    if (argc >= 3 && std::strcmp(argv[1], "--language") == 0) {
        if (std::strcmp(argv[2], "en") != 0 && std::strcmp(argv[2], "zh") != 0) {
            std::fprintf(stderr, "varnock-screenshot: unknown language \"%s\" (zh or en)\n", argv[2]);
            return 2;
        }
        if (std::strcmp(argv[2], "en") == 0)
            language = varnock::core::ViewerLanguage::English;
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: varnock-screenshot [--language zh|en] OUTPUT.png [COMn]\n");
        return 2;
    }
    const QString port = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("COM1");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnock"));
    if (const QString failed = varnock::app::installLanguage(language); !failed.isEmpty()) {
        std::fprintf(stderr, "varnock-screenshot: %s\n", qPrintable(failed));
        return 1;
    }
    varnock::serial::PortMap::setSystemDeviceLister([] { return QStringList(); });

    CVarnockDlg dlg;
    dlg.move(0, 0);
    dlg.show();
    runEventLoopFor(300);

    DialogDriver driver(dlg);
    if (!driver.confirm(160, 120) || !driver.openPort(port, QStringLiteral("115200"))) {
        std::fprintf(stderr, "%s (is the simulator sending on %s?)\n", qPrintable(driver.error()), qPrintable(port));
        return 1;
    }

    // The default protocol has no marks: start on a frame boundary by
    // clearing in the simulator's pause between frames, then wait for one
    // whole frame (1.7 s at 115200 baud).
    for (uint32_t last = ~0u, waited = 0; dlg.m_nRxCount != last && waited < 10000; waited += 400) {
        last = dlg.m_nRxCount;
        runEventLoopFor(400);
    }
    const bool shown = driver.click("IDC_BTN_CLEAR")
        && processEventsUntil([&] { return dlg.m_nRxCount >= 160u * 120u; }, 20000) && driver.click("IDC_BTN_SHOW")
        // Until a timer tick has filled the status line and shows a hint, not a blank.
        && processEventsUntil([&] { return !dlg.itemText(IDC_HINT).isEmpty(); }, 20000);
    if (!shown) {
        std::fprintf(stderr, "no frame to show: %s\n", qPrintable(driver.error()));
        return 1;
    }
    runEventLoopFor(600);

    const QPixmap shot = dlg.screen()->grabWindow(0, 0, 0, dlg.frameGeometry().width(), dlg.frameGeometry().height());
    if (!shot.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
