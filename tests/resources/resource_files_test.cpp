// The files committed under resources/ for the Windows build and the desktop
// entry agree with the functions and the table they come from.
#include "app_icon.h"
#include "lamp_bitmaps.h"
#include "resource.h"
#include "template102.h"
#include "version.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QStringList>

namespace {

QString resourcePath(const char* name)
{
    return QStringLiteral(VARNOCK_RESOURCES_DIR "/") + QLatin1String(name);
}

QByteArray readResource(const char* name)
{
    QFile file(resourcePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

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
        ASSERT_EQ(bytes.size(), 118 + 480) << c.file;
        EXPECT_EQ(bytes, resources::lampBitmapFile(c.id)) << c.file << ": " << kRegenerate;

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
        const QImage drawn = resources::loadBitmapResource(c.id);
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
    EXPECT_EQ(bytes, resources::appIconFile()) << kRegenerate;

    ASSERT_GE(bytes.size(), 6 + 4 * 16);
    EXPECT_EQ(le(bytes, 2, 2), 1u) << "type icon";
    ASSERT_EQ(le(bytes, 4, 2), 4u) << "image count";
    const struct {
        int side, colourCount, bits;
    } entries[] = {{16, 16, 4}, {16, 0, 8}, {32, 16, 4}, {32, 0, 8}};
    for (int i = 0; i < 4; ++i) {
        const int at = 6 + 16 * i;
        EXPECT_EQ(int(uchar(bytes[at])), entries[i].side) << i;
        EXPECT_EQ(int(uchar(bytes[at + 1])), entries[i].side) << i;
        EXPECT_EQ(int(uchar(bytes[at + 2])), entries[i].colourCount) << i;
        EXPECT_EQ(int(le(bytes, at + 6, 2)), entries[i].bits) << i;
        const quint32 offset = le(bytes, at + 12, 4);
        ASSERT_LT(offset + 16, quint32(bytes.size()));
        EXPECT_EQ(int(le(bytes, int(offset) + 14, 2)), entries[i].bits) << "bits in the image's own header";
    }

    QImageReader reader(resourcePath("varnock.ico"));
    const QList<QImage> drawn = resources::appIconImages();
    ASSERT_EQ(reader.imageCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const QImage read = reader.read();
        reader.jumpToNextImage();
        ASSERT_EQ(read.size(), drawn[i].size()) << i;
        for (int y = 0; y < read.height(); ++y)
            for (int x = 0; x < read.width(); ++x)
                ASSERT_EQ(read.pixel(x, y), drawn[i].pixel(x, y)) << i << " at " << x << "," << y;
    }
}

TEST(ResourceFiles, DesktopIconIsTheLargeIcon)
{
    const QImage read(resourcePath("varnock.png"));
    const QImage drawn = resources::appIconImages().at(3);
    ASSERT_EQ(read.size(), drawn.size()) << kRegenerate;
    for (int y = 0; y < read.height(); ++y)
        for (int x = 0; x < read.width(); ++x)
            ASSERT_EQ(read.pixel(x, y), drawn.pixel(x, y)) << x << "," << y << ": " << kRegenerate;
}

TEST(ResourceFiles, DesktopEntryNamesProductAndVersion)
{
    const QString text = QString::fromUtf8(readResource("varnock.desktop"));
    const QStringList lines = text.split('\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "[Desktop Entry]");
    const auto value = [&](const QString& key) {
        for (const QString& line : lines)
            if (line.startsWith(key + '='))
                return line.mid(key.size() + 1);
        return QString("<missing>");
    };
    EXPECT_EQ(value("Type"), "Application");
    EXPECT_EQ(value("Name"), resources::kProductName);
    EXPECT_EQ(value("Exec"), resources::kDesktopFileName);
    EXPECT_EQ(value("Icon"), resources::kDesktopFileName);
    EXPECT_EQ(value("X-Varnock-Version"), resources::kProductVersion);
}

// The Windows dialog lists the same controls, in the same order, with the
// same texts and rectangles as the table the Linux window is built from.
TEST(ResourceFiles, WindowsDialogMatchesTheTable)
{
    const QString rc = QString::fromUtf8(readResource("varnock.rc"));
    const qsizetype start = rc.indexOf("IDD_MAIN DIALOGEX 0, 0, 601, 419");
    ASSERT_GE(start, 0);
    const qsizetype begin = rc.indexOf("\nBEGIN\n", start);
    const qsizetype end = rc.indexOf("\nEND\n", begin);
    ASSERT_GT(end, begin);
    const QStringList lines = rc.mid(begin + 7, end - begin - 7).split('\n', Qt::SkipEmptyParts);

    // KEYWORD fields,... where the fields are, by keyword:
    //   CONTROL            text, symbol, class, style, x, y, w, h
    //   EDITTEXT, COMBOBOX symbol, x, y, w, h [, style]
    //   the others         text, symbol, x, y, w, h [, style]
    const auto& controls = resources::template102().controls;
    ASSERT_EQ(lines.size(), qsizetype(controls.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto& c = controls[size_t(i)];
        const QString line = lines[i].trimmed();
        const qsizetype blank = line.indexOf(' ');
        ASSERT_GT(blank, 0) << line.toStdString();
        const QString keyword = line.left(blank);
        QStringList fields = line.mid(blank).split(',');
        for (QString& f : fields)
            f = f.trimmed();
        QString text;
        if (keyword != "EDITTEXT" && keyword != "COMBOBOX")
            text = fields.takeFirst();
        ASSERT_GE(fields.size(), 5) << line.toStdString();
        const QString symbol = fields.takeFirst();
        if (keyword == "CONTROL")
            fields = fields.mid(2);
        ASSERT_GE(fields.size(), 4) << line.toStdString();

        EXPECT_EQ(symbol, c.symbol) << i;
        if (c.kind == platform::ControlKind::Bitmap)
            EXPECT_EQ(text, "IDB_LED_OFF");
        else if (!text.isNull())
            EXPECT_EQ(text, '"' + QString::fromUtf8(c.text) + '"') << c.symbol;
        else
            EXPECT_STREQ(c.text, "") << c.symbol;
        EXPECT_EQ(fields[0].toInt(), c.x) << c.symbol;
        EXPECT_EQ(fields[1].toInt(), c.y) << c.symbol;
        EXPECT_EQ(fields[2].toInt(), c.width) << c.symbol;
        EXPECT_EQ(fields[3].toInt(), c.height) << c.symbol;
        EXPECT_EQ(line.contains("WS_DISABLED"), bool(c.style & platform::StyleDisabled)) << c.symbol;
    }

    const QString version = QString(resources::kProductVersion).replace('.', ',');
    EXPECT_TRUE(rc.contains("FILEVERSION " + version));
    EXPECT_TRUE(rc.contains("PRODUCTVERSION " + version));
    for (const char* file : {"varnock.ico", "led_off.bmp", "led_on.bmp", "varnock.manifest"}) {
        EXPECT_TRUE(rc.contains(QString("\"%1\"").arg(file))) << file;
        EXPECT_TRUE(QFile::exists(resourcePath(file))) << file;
    }
}
