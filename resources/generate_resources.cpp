// Writes the image files that the Windows build uses (and the theme icons are
// taken from) from the functions that draw them: varnock_resgen DIR
// (DIR is normally resources/; a test checks the committed copies still match).
#include "resources/app_icon.h"
#include "resources/lamp_bitmaps.h"
#include "resources/resource.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTextStream>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: varnock_resgen DIR\n";
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const bool ok = writeFile(dir.filePath("led_off.bmp"), varnock::resources::lampBitmapFile(IDB_LED_OFF))
        && writeFile(dir.filePath("led_on.bmp"), varnock::resources::lampBitmapFile(IDB_LED_ON))
        && writeFile(dir.filePath("varnock.ico"), varnock::resources::appIconFile());
    if (!ok) {
        err << "varnock_resgen: cannot write into " << dir.path() << "\n";
        return 1;
    }
    return 0;
}
