#include "Varnock.h"
#include "version.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(resources::kProductName));
    QApplication::setApplicationVersion(QString::fromUtf8(resources::kProductVersion));
    QApplication::setDesktopFileName(QString::fromUtf8(resources::kDesktopFileName));
    theApp.InitInstance();
    return 0;
}
