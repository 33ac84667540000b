#include "Varnock.h"
#include "display_probe.h"
#include "version.h"
#include "viewer_args.h"
#include "viewer_usage.h"

#include <QApplication>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Before QApplication, which needs a display: --help and --version work without one.
    const varnock::ViewerCommand command = varnock::parseViewerArgs(std::vector<std::string>(argv + 1, argv + argc));
    switch (command.action) {
    case varnock::ViewerAction::Help:
        std::cout << varnock::viewerHelpText() << std::flush;
        return 0;
    case varnock::ViewerAction::Version:
        std::cout << varnock::viewerVersionText() << std::flush;
        return 0;
    case varnock::ViewerAction::Usage:
        std::cerr << "varnock: " << command.error << '\n' << varnock::viewerUsageText() << std::flush;
        return 2;
    case varnock::ViewerAction::Run:
        break;
    }
    // One line instead of Qt's abort when there is no display to show the window on.
    if (const std::string unreachable = varnock::displayUnreachable(command); !unreachable.empty()) {
        std::cerr << "varnock: " << unreachable << '\n' << std::flush;
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(resources::kProductName));
    QApplication::setApplicationVersion(QString::fromUtf8(resources::kProductVersion));
    QApplication::setDesktopFileName(QString::fromUtf8(resources::kDesktopFileName));
    theApp.InitInstance();
    return 0;
}
