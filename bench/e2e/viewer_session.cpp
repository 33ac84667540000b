/*
 * Each step runs only if the ones before it succeeded, and the first failure destroys the dialog
 * and leaves its reason in *error.
 */
#include "bench/e2e/viewer_session.h"

#include "tests/driver/dialog_driver.h"
#include "tests/driver/event_loop.h"
#include "core/frame_sizes.h"

#include <QApplication>

using namespace varnock::driver;

std::unique_ptr<BenchDialog> openViewer(const ViewerSetup& setup, QString* error)
{
    error->clear();
    auto dialog = std::make_unique<BenchDialog>();
    dialog->show();
    QApplication::processEvents();
    DialogDriver driver(*dialog);
    bool ok = driver.confirm(setup.cols, setup.rows, setup.custom, setup.flag);
    if (ok && setup.openPort)
        ok = driver.openPort(setup.port, setup.baud);
    if (ok && setup.openPort && setup.show) {
        const uint32_t row = varnock::core::rowSize(setup.cols);
        // The wait keeps handling events, without which the dialog could not receive anything
        // while this function blocks.
        ok = processEventsUntil([&] { return dialog->m_nRxCount >= row; }, 10000);
        if (!ok)
            *error = QStringLiteral("no row arrived within 10 s");
        else
            ok = driver.click("IDC_BTN_SHOW");
    }
    if (!ok) {
        // A timeout has already written its own text; the driver's error is taken only when one of
        // the driver's steps failed.
        if (error->isEmpty())
            *error = driver.error();
        return nullptr;
    }
    return dialog;
}
