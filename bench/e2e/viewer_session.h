#pragma once
// Brings the real dialog to the state a run needs: shown, settings confirmed,
// port open, the show button pressed once a row has come.
#include "bench/e2e/bench_dialog.h"

#include <QString>

#include <memory>

struct ViewerSetup {
    int cols = 160;
    int rows = 120;
    bool custom = false;
    int flag = 255;
    QString port = QStringLiteral("COM1");
    QString baud = QStringLiteral("192000");
    bool openPort = true;
    bool show = true;  // press show once a row has arrived (needs openPort)
};

// A new dialog in that state, or nullptr with *error set.
std::unique_ptr<BenchDialog> openViewer(const ViewerSetup& setup, QString* error);
