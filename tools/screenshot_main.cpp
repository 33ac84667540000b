// Makes the README's screenshot: the real viewer, fed by the simulator linked
// as COM1, driven through its controls like a user would, then the screen is
// saved. Run it through scripts/screenshot.sh, which provides the X server.
#include "VarnockDlg.h"
#include "port_map.h"
#include "resource.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

void waitFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: varnock-screenshot OUTPUT.png\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnock"));
    PortMap::setSystemDeviceLister([] { return QStringList(); });

    CVarnockDlg dlg;
    dlg.move(0, 0);
    dlg.show();
    waitFor(300);

    auto* port = dlg.itemAs<QComboBox>(IDC_COMBO_PORT);
    auto* baud = dlg.itemAs<QComboBox>(IDC_COMBO_BAUD);
    if (port->findText(QStringLiteral("COM1")) < 0) {
        std::fprintf(stderr, "COM1 is not listed: is the simulator running with --link com1?\n");
        return 1;
    }
    port->setCurrentIndex(port->findText(QStringLiteral("COM1")));
    emit port->activated(port->currentIndex());
    baud->setCurrentIndex(baud->findText(QStringLiteral("115200")));
    emit baud->activated(baud->currentIndex());
    dlg.itemAs<QPushButton>(IDC_BTN_CONFIRM)->click();
    dlg.itemAs<QPushButton>(IDC_BTN_PORT)->click();

    // The default protocol has no marks: start on a frame boundary by
    // clearing in the simulator's pause between frames, then wait for one
    // whole frame (1.7 s at 115200 baud).
    QElapsedTimer clock;
    clock.start();
    for (uint32_t last = ~0u; dlg.m_nRxCount != last && clock.elapsed() < 10000;) {
        last = dlg.m_nRxCount;
        waitFor(400);
    }
    dlg.itemAs<QPushButton>(IDC_BTN_CLEAR)->click();
    while (dlg.m_nRxCount < 160u * 120u && clock.elapsed() < 20000)
        waitFor(50);
    dlg.itemAs<QPushButton>(IDC_BTN_SHOW)->click();
    // Until a timer tick has filled the status line and shows a hint, not a blank.
    waitFor(600);
    while (dlg.itemText(IDC_HINT).isEmpty() && clock.elapsed() < 20000)
        waitFor(50);

    const QPixmap shot = dlg.screen()->grabWindow(0, 0, 0, dlg.frameGeometry().width(), dlg.frameGeometry().height());
    if (!shot.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
