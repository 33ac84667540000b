#include "Varnock.h"
#include "version.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(kProductName));
    QApplication::setApplicationVersion(QString::fromUtf8(kProductVersion));
    QApplication::setDesktopFileName(QStringLiteral("varnock"));
    theApp.InitInstance();
    return 0;
}
