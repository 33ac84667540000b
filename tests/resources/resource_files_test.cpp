// The files committed under resources/ for the Windows build, the desktop
// entry and the theme icons agree with the functions and the table they come
// from.
#include "resources/app_icon.h"
#include "resources/hicolor_icons.h"
#include "resources/lamp_bitmaps.h"
#include "resources/resource.h"
#include "resources/template102.h"
#include "resources/version.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

QString resourcePath(const char* name)
{
    // Adjacent literals are joined at compile time, so VARNOCK_RESOURCES_DIR has to be defined as
    // a quoted string.
    return QStringLiteral(VARNOCK_RESOURCES_DIR "/") + QLatin1String(name);
}

// A file that cannot be opened reads as empty bytes. There is no message here; the caller's first
// checks on size or content fail instead.
QByteArray readResource(const char* name)
{
    QFile file(resourcePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Reads a little-endian number of up to four bytes, starting from its highest byte: 56 02 00 00
// gives 0x256 = 598. The range at to at + bytes - 1 has to lie inside the array, so callers check
// the size first.
quint32 le(const QByteArray& b, int at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | uchar(b.at(at + i));
    return v;
}

const char* const kRegenerate = "regenerate with varnock_resgen (see resources/CMakeLists.txt)";

}  // namespace

TEST(ResourceFiles, LampBitmapFilesMatchTheDrawing)
{
    const struct {
        const char* file;
        int id;
    } cases[] = {{"led_off.bmp", IDB_LED_OFF}, {"led_on.bmp", IDB_LED_ON}};
    for (const auto& c : cases) {
        const QByteArray bytes = readResource(c.file);
        // 118 is 14 + 40 bytes of headers and 16 colours of 4 bytes. 480 is 30 rows of 16 bytes:
        // 30 pixels at 4 bits fill 15 bytes, padded to 16. Later reads at fixed positions rely on
        // this check.
        ASSERT_EQ(bytes.size(), 118 + 480) << c.file;
        EXPECT_EQ(bytes, varnock::resources::lampBitmapFile(c.id)) << c.file << ": " << kRegenerate;

        // The comparison above shows just that file and generator agree. The fields are checked
        // against plain numbers as well, so that a mistake made by the generator and committed
        // with its output still shows.
        EXPECT_EQ(bytes.left(2), QByteArray("BM"));
        EXPECT_EQ(le(bytes, 2, 4), 598u) << "file size";
        EXPECT_EQ(le(bytes, 10, 4), 118u) << "pixel data offset";
        EXPECT_EQ(le(bytes, 14, 4), 40u) << "info header size";
        EXPECT_EQ(le(bytes, 18, 4), 30u) << "width";
        EXPECT_EQ(le(bytes, 22, 4), 30u) << "height, positive: rows bottom-up";
        EXPECT_EQ(le(bytes, 26, 2), 1u) << "planes";
        EXPECT_EQ(le(bytes, 28, 2), 4u) << "bits per pixel";
        EXPECT_EQ(le(bytes, 30, 4), 0u) << "uncompressed";
        EXPECT_EQ(le(bytes, 34, 4), 480u) << "pixel data size";

        // Qt's reader sees the same picture.
        const QImage read(resourcePath(c.file));
        const QImage drawn = varnock::resources::loadBitmapResource(c.id);
        ASSERT_EQ(read.size(), drawn.size()) << c.file;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ(read.pixel(x, y), drawn.pixel(x, y)) << c.file << " at " << x << "," << y;
    }
}

TEST(ResourceFiles, IconFileHoldsTheFourImages)
{
    const QByteArray bytes = readResource("varnock.ico");
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(bytes, varnock::resources::appIconFile()) << kRegenerate;

    // A 6-byte header and four directory entries of 16 bytes have to be there before the loop
    // reads them.
    ASSERT_GE(bytes.size(), 6 + 4 * 16);
    EXPECT_EQ(le(bytes, 2, 2), 1u) << "type icon";
    ASSERT_EQ(le(bytes, 4, 2), 4u) << "image count";
    // The colour count is a single byte, which cannot hold 256; 0 stands for it.
    const struct {
        int side, colourCount, bits;
    } entries[] = {{16, 16, 4}, {16, 0, 8}, {32, 16, 4}, {32, 0, 8}};
    for (int i = 0; i < 4; ++i) {
        const int at = 6 + 16 * i;
        EXPECT_EQ(int(uchar(bytes[at])), entries[i].side) << i;
        EXPECT_EQ(int(uchar(bytes[at + 1])), entries[i].side) << i;
        EXPECT_EQ(int(uchar(bytes[at + 2])), entries[i].colourCount) << i;
        EXPECT_EQ(int(le(bytes, at + 6, 2)), entries[i].bits) << i;
        // Bytes 12 to 15 of an entry say where its image starts. The check leaves room for 16
        // bytes there, as the bit count is read from bytes 14 and 15. In the .bmp files the same
        // field is at 28, because there a 14-byte file header comes first.
        const quint32 offset = le(bytes, at + 12, 4);
        ASSERT_LT(offset + 16, quint32(bytes.size()));
        EXPECT_EQ(int(le(bytes, int(offset) + 14, 2)), entries[i].bits) << "bits in the image's own header";
    }

    QImageReader reader(resourcePath("varnock.ico"));
    const QList<QImage> drawn = varnock::resources::appIconImages();
    ASSERT_EQ(reader.imageCount(), 4);
    // The reader has to deliver the images in the order of appIconImages(). Alpha is compared too,
    // so the icon's mask must leave each pixel as opaque as in the drawing. A failed read gives a
    // null image, which the size check catches.
    for (int i = 0; i < 4; ++i) {
        const QImage read = reader.read();
        reader.jumpToNextImage();
        ASSERT_EQ(read.size(), drawn[i].size()) << i;
        for (int y = 0; y < read.height(); ++y)
            for (int x = 0; x < read.width(); ++x)
                ASSERT_EQ(read.pixel(x, y), drawn[i].pixel(x, y)) << i << " at " << x << "," << y;
    }
}

// The theme icons are the icon resource's images, the 256-colour one at each
// size, written where the hicolor theme looks for them.
TEST(ResourceFiles, ThemeIconsAreTheIconResourceImages)
{
    QString error;
    const QMap<int, QImage> images = varnock::resources::hicolorImages(resourcePath("varnock.ico"), &error);
    // QMap sorts its keys, so this list does not depend on the order of images in the file. The
    // error text is printed in case the file could not be read at all.
    ASSERT_EQ(images.keys(), QList<int>({16, 32})) << error.toStdString();
    const QList<QImage> drawn = varnock::resources::appIconImages();
    const QImage expected[] = {drawn.at(1), drawn.at(3)};
    // Guards the choice of index 1 above: more than 16 colours means it really is the deeper image
    // of its size.
    ASSERT_GT(expected[0].colorCount(), 16);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The hicolor folder does not exist yet; the writer has to make it and the folders below it.
    ASSERT_TRUE(varnock::resources::writeHicolorIcons(images, dir.path() + "/hicolor", "varnock", &error))
        << error.toStdString();
    for (const QImage& want : expected) {
        const int side = want.width();
        const QImage picked = images.value(side);
        // One arg() call fills both places of %2, so side 16 gives hicolor/16x16/apps/varnock.png.
        // A file that is absent loads as a null image and fails the size check.
        const QImage written(QStringLiteral("%1/hicolor/%2x%2/apps/varnock.png").arg(dir.path()).arg(side));
        ASSERT_EQ(picked.size(), want.size()) << side;
        ASSERT_EQ(written.size(), want.size()) << side;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // The two comparisons tell a wrong choice from the .ico apart from a loss while
                // writing the .png.
                ASSERT_EQ(picked.pixel(x, y), want.pixel(x, y)) << side << " at " << x << "," << y;
                ASSERT_EQ(written.pixel(x, y), want.pixel(x, y)) << side << " at " << x << "," << y;
            }
    }
    // Nothing but the sizes the resource holds.
    EXPECT_EQ(QDir(dir.path() + "/hicolor").entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({"16x16", "32x32"}));
}

TEST(ResourceFiles, ThemeIconsRefuseWhatIsNoIcon)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // This file serves twice: as an icon that cannot be decoded, and further down as an obstacle
    // where a folder is needed.
    QFile garbage(dir.filePath("garbage.ico"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not an icon at all");
    garbage.close();
    // Both failures, a file that is absent and one that is no icon, have to give an empty map and
    // a message naming the path.
    for (const QString& path : {dir.filePath("missing.ico"), dir.filePath("garbage.ico")}) {
        QString error;
        EXPECT_TRUE(varnock::resources::hicolorImages(path, &error).isEmpty()) << path.toStdString();
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
    }

    // A folder that cannot be made: a file stands where it would go.
    QString error;
    // The image itself is a good one, so the refusal can come just from the target path.
    const QMap<int, QImage> one{{16, varnock::resources::appIconImages().at(1)}};
    EXPECT_FALSE(varnock::resources::writeHicolorIcons(one, dir.filePath("garbage.ico"), "varnock", &error));
    // The message names the icon file that could not be written, not merely the folder in its way.
    EXPECT_TRUE(error.contains("16x16/apps/varnock.png")) << error.toStdString();
}

TEST(ResourceFiles, DesktopEntryNamesProductAndVersion)
{
    const QString text = QString::fromUtf8(readResource("varnock.desktop"));
    const QStringList lines = text.split('\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "[Desktop Entry]");
    // Gives the rest of the first line that starts with the key and an equals sign: for
    // Type=Application it skips 5 characters. Matching from the start of the line keeps Name from
    // finding a GenericName or a translated Name[de]. An absent key gives a text that no
    // expectation equals.
    const auto value = [&](const QString& key) {
        for (const QString& line : lines)
            if (line.startsWith(key + '='))
                return line.mid(key.size() + 1);
        return QString("<missing>");
    };
    EXPECT_EQ(value("Type"), "Application");
    EXPECT_EQ(value("Name"), varnock::resources::kProductName);
    EXPECT_EQ(value("Exec"), varnock::resources::kDesktopFileName);
    EXPECT_EQ(value("Icon"), varnock::resources::kDesktopFileName);
    EXPECT_EQ(value("X-Varnock-Version"), varnock::resources::kProductVersion);
}

// The metainfo launches the desktop entry and names the version the program
// and the package carry.
TEST(ResourceFiles, MetainfoNamesDesktopEntryAndVersion)
{
    // The macro carries the build's version and the constant the program's; the release list below
    // is then compared with the same constant.
    EXPECT_STREQ(VARNOCK_PROJECT_VERSION, varnock::resources::kProductVersion) << "project() in CMakeLists.txt";

    QXmlStreamReader xml(readResource("io.github.varnock.Varnock.metainfo.xml"));
    QString id, launchable;
    QStringList releases, binaries;
    // A later id or launchable replaces an earlier one, while binaries and releases collect in
    // document order. readElementText() moves to the closing tag and raises an error if it meets a
    // child element.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("id"))
            id = xml.readElementText();
        else if (name == QLatin1String("launchable"))
            launchable = xml.readElementText();
        else if (name == QLatin1String("binary"))
            binaries.append(xml.readElementText());
        else if (name == QLatin1String("release"))
            releases.append(xml.attributes().value("version").toString());
    }
    // atEnd() is also true after an error, so a broken or empty document ends the loop like a
    // complete one. This check tells them apart before the values are used.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(id, "io.github.varnock.Varnock");
    EXPECT_EQ(launchable, QString(varnock::resources::kDesktopFileName) + ".desktop");
    ASSERT_FALSE(releases.isEmpty());
    EXPECT_EQ(releases.first(), varnock::resources::kProductVersion) << "the newest release comes first";
    EXPECT_EQ(binaries, QStringList({"varnock", "varnock-sim", "varnock-ports"}));
}

// The Windows dialog lists the same controls, in the same order, with the
// same texts and rectangles as the table the Linux window is built from.
TEST(ResourceFiles, WindowsDialogMatchesTheTable)
{
    const QString rc = QString::fromUtf8(readResource("varnock.rc"));
    // The search text includes the rectangle, so a changed dialog size fails here as well.
    const qsizetype start = rc.indexOf("IDD_MAIN DIALOGEX 0, 0, 601, 419");
    ASSERT_GE(start, 0);
    const qsizetype begin = rc.indexOf("\nBEGIN\n", start);
    const qsizetype end = rc.indexOf("\nEND\n", begin);
    // Covers both searches: if either marker is not found, end is -1 and cannot exceed begin. The
    // markers contain bare newlines, so the file must not have CRLF line ends.
    ASSERT_GT(end, begin);
    // 7 is the length of the BEGIN marker with its two newlines.
    const QStringList lines = rc.mid(begin + 7, end - begin - 7).split('\n', Qt::SkipEmptyParts);

    // KEYWORD fields,... where the fields are, by keyword:
    //   CONTROL            text, symbol, class, style, x, y, w, h
    //   EDITTEXT, COMBOBOX symbol, x, y, w, h [, style]
    //   the others         text, symbol, x, y, w, h [, style]
    const auto& controls = varnock::resources::template102().controls;
    // Each control has to stay on one line of the .rc file; a statement wrapped over two lines
    // would upset this count.
    ASSERT_EQ(lines.size(), qsizetype(controls.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto& c = controls[size_t(i)];
        const QString line = lines[i].trimmed();
        const qsizetype blank = line.indexOf(' ');
        ASSERT_GT(blank, 0) << line.toStdString();
        const QString keyword = line.left(blank);
        // The split knows nothing of quotes, so a control text with a comma in it would shift the
        // fields after it.
        QStringList fields = line.mid(blank).split(',');
        for (QString& f : fields)
            f = f.trimmed();
        QString text;
        // For these two keywords text stays a null string. That differs from an empty caption,
        // which arrives as a pair of quotes, and the check further down relies on the difference.
        if (keyword != "EDITTEXT" && keyword != "COMBOBOX")
            text = fields.takeFirst();
        ASSERT_GE(fields.size(), 5) << line.toStdString();
        const QString symbol = fields.takeFirst();
        // Drops class and style. A CONTROL line starts with 8 fields, has 6 once text and symbol
        // are taken, and 4 after this, which is why the size is checked a second time.
        if (keyword == "CONTROL")
            fields = fields.mid(2);
        ASSERT_GE(fields.size(), 4) << line.toStdString();

        EXPECT_EQ(symbol, c.symbol) << i;
        // A bitmap control names its picture by an unquoted resource symbol, and the dialog starts
        // with the lamp off.
        if (c.kind == varnock::platform::ControlKind::Bitmap)
            EXPECT_EQ(text, "IDB_LED_OFF");
        else if (!text.isNull())
            EXPECT_EQ(text, '"' + QString::fromUtf8(c.text) + '"') << c.symbol;
        else
            EXPECT_STREQ(c.text, "") << c.symbol;
        // From here on the fields start with x, y, width and height for all keywords; a trailing
        // style is left over and not compared.
        EXPECT_EQ(fields[0].toInt(), c.x) << c.symbol;
        EXPECT_EQ(fields[1].toInt(), c.y) << c.symbol;
        EXPECT_EQ(fields[2].toInt(), c.width) << c.symbol;
        EXPECT_EQ(fields[3].toInt(), c.height) << c.symbol;
        // The whole line is searched because the style's place depends on the keyword. Comparing
        // the two truth values catches a control disabled on one side alone, whichever side that
        // is.
        EXPECT_EQ(line.contains("WS_DISABLED"), bool(c.style & varnock::platform::StyleDisabled)) << c.symbol;
    }

    // The .rc file writes version numbers with commas, so 1.2.3 is looked up as 1,2,3. The text
    // after it is not checked, which allows a fourth number.
    const QString version = QString(varnock::resources::kProductVersion).replace('.', ',');
    EXPECT_TRUE(rc.contains("FILEVERSION " + version));
    EXPECT_TRUE(rc.contains("PRODUCTVERSION " + version));
    // The quotes in the search tie it to a whole file name in the script, and the second check
    // makes sure the named file is in the folder.
    for (const char* file : {"varnock.ico", "led_off.bmp", "led_on.bmp", "varnock.manifest"}) {
        EXPECT_TRUE(rc.contains(QString("\"%1\"").arg(file))) << file;
        EXPECT_TRUE(QFile::exists(resourcePath(file))) << file;
    }
}
