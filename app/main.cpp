/*
 * Parses the command line, then either prints text and exits or opens the window. The steps go
 * from the least needs to the most: parsing uses no Qt application object, help and usage get a
 * QCoreApplication, and a QApplication is built once the display probe has returned no complaint.
 * Help and version end with status 0, a refused command line with 2, a missing language or display
 * with 1.
 */
#include "app/Varnock.h"
#include "app/console_output.h"
#include "app/display_probe.h"
#include "resources/version.h"
#include "core/viewer_args.h"
#include "app/viewer_usage.h"
#include "app/window_language.h"

#include <QApplication>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    varnock::app::useParentConsole();
    // Before QApplication, which needs a display: --help and --version work without one.
    const varnock::core::ViewerCommand command = varnock::core::parseViewerArgs(std::vector<std::string>(argv + 1, argv + argc));
    // Both ways through this block return, so the object made here is gone before a QApplication
    // could be built; Qt allows one application object at a time.
    if (command.action == varnock::core::ViewerAction::Help || command.action == varnock::core::ViewerAction::Usage) {
        // Translators need an application object; this one needs no display.
        QCoreApplication texts(argc, argv);
        // The language goes in first because the help and usage texts are looked up when they are
        // asked for.
        if (const QString failed = varnock::app::installLanguage(command.language); !failed.isEmpty()) {
            std::cerr << "varnock: " << failed.toStdString() << '\n' << std::flush;
            return 1;
        }
        if (command.action == varnock::core::ViewerAction::Help) {
            std::cout << varnock::app::viewerHelpText() << std::flush;
            return 0;
        }
        std::cerr << "varnock: " << command.error << '\n' << varnock::app::viewerUsageText() << std::flush;
        return 2;
    }
    // Nothing in the version text is translated, so it needs no language.
    if (command.action == varnock::core::ViewerAction::Version) {
        std::cout << varnock::app::viewerVersionText() << std::flush;
        return 0;
    }
    // One line instead of Qt's abort when there is no display to show the window on.
    if (const std::string unreachable = varnock::app::displayUnreachable(command); !unreachable.empty()) {
        std::cerr << "varnock: " << unreachable << '\n' << std::flush;
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(varnock::resources::kProductName));
    QApplication::setApplicationVersion(QString::fromUtf8(varnock::resources::kProductVersion));
    QApplication::setDesktopFileName(QString::fromUtf8(varnock::resources::kDesktopFileName));
    if (const QString failed = varnock::app::installLanguage(command.language); !failed.isEmpty()) {
        std::cerr << "varnock: " << failed.toStdString() << '\n' << std::flush;
        return 1;
    }
    // Set before InitInstance, so that what starts there finds the command line's choice in place.
    theApp.m_bRggbOffered = command.rggb;
    theApp.InitInstance();
    return 0;
}
