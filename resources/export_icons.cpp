// Writes the hicolor theme icons from the icon resource at build time:
// varnock_icons ICO DIR  (DIR/16x16/apps/varnock.png, ... one per size the
// resource holds).
#include "resources/hicolor_icons.h"
#include "resources/version.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: varnock_icons ICO DIR\n");
        return 2;
    }
    // For the image plugins.
    QCoreApplication app(argc, argv);
    QString error;
    const auto images = varnock::resources::hicolorImages(QString::fromLocal8Bit(argv[1]), &error);
    if (images.isEmpty()
        || !varnock::resources::writeHicolorIcons(images, QString::fromLocal8Bit(argv[2]),
                                         QString::fromUtf8(varnock::resources::kDesktopFileName), &error)) {
        std::fprintf(stderr, "varnock_icons: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
