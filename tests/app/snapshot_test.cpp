// Saving the picture area with "保存串口图像" and showing a saved picture with
// "打开已存图像", through the real dialog: what lands in the pictures folder,
// what the user is told, and what the paint draws.
#include "tests/app/expected_picture.h"
#include "tests/app/scenario_fixture.h"

#include "core/bmp_layout.h"
#include "platform/picture_surface.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>

using namespace varnock::driver;

namespace {

const QString kSavedAs = QStringLiteral("保存成功，保存为");
const QString kSaveFailed = QStringLiteral("保存串口数据图像失败");
const QString kNothingShown = QStringLiteral("串口未收到数据或未显示串口数据图像!");

QString picturesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

uint32_t littleEndian(const QByteArray& bytes, int at, int width)
{
    uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = v << 8 | static_cast<uint8_t>(bytes.at(at + i));
    return v;
}

void putLittleEndian(QByteArray& bytes, int at, int width, uint32_t v)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = static_cast<char>(v >> (8 * i));
}

// Every path below HOME: shows whether a save left anything behind.
QStringList homeListing()
{
    QStringList all;
    QDirIterator it(QDir::homePath(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all.append(it.next());
    all.sort();
    return all;
}

// A picture no two salts draw alike, no pixel of it the erased background.
QImage pattern(const QSize& size, int salt)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 5 + salt * 40) & 0xFF, (y * 3 + salt * 17) & 0x7F, (x ^ y) & 0xFF));
    return image;
}

// Counts the paints of a widget: the picture control is painted when the
// dialog is, and not when a button is pressed.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* watched) : m_watched(watched) { watched->installEventFilter(this); }
    ~PaintCounter() override { m_watched->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_watched && event->type() == QEvent::Paint)
            ++count;
        return false;
    }

private:
    QWidget* m_watched;
};

class SnapshotTest : public ScenarioTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(files.isValid());
        // HOME is the test's own (the test main sees to that): start every
        // test without a pictures folder, so a save must create it.
        const QString folder = picturesFolder();
        ASSERT_TRUE(folder.startsWith(QDir::tempPath() + QLatin1Char('/'))) << qPrintable(folder);
        QDir(folder).removeRecursively();
    }

    void TearDown() override { QFile::remove(userDirsFile()); }

    static QString userDirsFile()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/user-dirs.dirs");
    }

    QSize pictureSize() const { return widget("IDC_PICTURE")->size(); }

    // A whole 160 x 120 frame from the device, shown and painted.
    void showFrame()
    {
        openDevicePort();
        confirm(160, 120);
        receive(wireBytes(gradientFrame(160, 120)));
        click("IDC_BTN_SHOW");
        settle();
        paint();
        ASSERT_EQ(dlg().m_bImageShown, 1);
        ASSERT_NE(surface(), erased);
    }

    QString writeBmp(const QString& name, const QImage& image)
    {
        const QString path = files.filePath(name);
        EXPECT_TRUE(image.save(path, "BMP")) << qPrintable(path);
        return path;
    }

    // A click whose handler runs before the paint it asks for is served.
    void press(const char* objectName)
    {
        auto* button = widget<QAbstractButton>(objectName);
        ASSERT_TRUE(button && button->isEnabled());
        button->click();
    }

    // Chooses path in the file chooser of "打开已存图像" and lets the paint run.
    void openSaved(const QString& path)
    {
        prompter.fileAnswers = {path};
        press("IDC_BTN_OPEN_SAVED");
        settle();
        paint();
    }

    // Clicks "保存串口图像"; the box it showed.
    RecordedMessage save()
    {
        const qsizetype before = prompter.messages.size();
        click("IDC_BTN_SAVE_IMAGE");
        EXPECT_EQ(prompter.messages.size(), before + 1);
        return prompter.messages.value(before);
    }

    // The file a success box names; empty for any other box.
    static QString savedPath(const RecordedMessage& box)
    {
        if (box.caption != QStringLiteral("OK") || !box.text.startsWith(kSavedAs))
            return QString();
        return box.text.mid(kSavedAs.size());
    }

    QTemporaryDir files;
};

// ---------------------------------------------------------------------------
// Saving

// Until a pass has drawn a frame the box is the only effect: no folder, no
// file, the picture untouched, also with a saved picture on screen.
TEST_F(SnapshotTest, NothingIsSavedBeforeAFrameWasDrawn)
{
    const struct {
        const char* name;
        std::function<void()> before;
    } cases[] = {
        {"nothing on screen", [] {}},
        {"a saved picture on screen",
         [this] {
             openSaved(writeBmp(QStringLiteral("shown.bmp"), pattern(pictureSize(), 3)));
             ASSERT_EQ(surface(), pattern(pictureSize(), 3));
         }},
        // Below the frame threshold the receiver asks for no pass.
        {"part of a frame received",
         [this] {
             openDevicePort();
             confirm(160, 120);
             receive(wireBytes(gradientFrame(160, 60)));
             settle();
             paint();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CVarnockDlg& d = start();
        c.before();
        ASSERT_EQ(d.m_bImageShown, 0);
        const QImage shown = surface();
        prompter.messages.clear();

        const RecordedMessage box = save();
        EXPECT_EQ(box.text, kNothingShown);
        EXPECT_EQ(box.caption, kSaveFailed);
        EXPECT_FALSE(QFileInfo::exists(picturesFolder()));
        settle();
        EXPECT_EQ(surface(), shown);
        EXPECT_EQ(d.m_bImageShown, 0);
    }
}

// The file holds the picture area as shown, serial frame and saved picture
// alike, under a name made from the time of the click, in a pictures folder
// made for it; the dialog is left as it was.
TEST_F(SnapshotTest, SaveWritesThePictureAreaAsShown)
{
    const QRegularExpression name(QStringLiteral(
        "^([0-9]{4,})-([1-9][0-9]?)-([1-9][0-9]?) ([0-9]{2})时([0-9]{2})分([0-9]{2})秒\\.bmp$"));
    for (const bool pictureOver : {false, true}) {
        SCOPED_TRACE(pictureOver ? "saved picture over the frame" : "serial frame");
        CVarnockDlg& d = start();
        showFrame();
        if (pictureOver) {
            // Smaller than the area: it lies over the frame's top-left part.
            openSaved(writeBmp(QStringLiteral("over.bmp"), pattern(pictureSize() / 2, 5)));
        }
        const QImage shown = surface();
        const uint32_t count = d.m_nRxCount;
        const QString imagePath = d.m_strImagePath;
        const int showFile = d.m_bShowFile;
        const int frameReady = d.m_bFrameReady;
        ASSERT_FALSE(QFileInfo::exists(picturesFolder()));
        prompter.messages.clear();

        QDateTime from = QDateTime::currentDateTime();
        from = from.addMSecs(-from.time().msec());
        const RecordedMessage box = save();
        const QDateTime to = QDateTime::currentDateTime();

        const QString path = savedPath(box);
        ASSERT_FALSE(path.isEmpty()) << qPrintable(box.caption) << ": " << qPrintable(box.text);
        const QFileInfo file(path);
        EXPECT_TRUE(file.isAbsolute()) << qPrintable(path);
        EXPECT_EQ(file.absolutePath(), picturesFolder());
        const QRegularExpressionMatch m = name.match(file.fileName());
        ASSERT_TRUE(m.hasMatch()) << qPrintable(file.fileName());
        const QDateTime when(QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()),
                             QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()));
        ASSERT_TRUE(when.isValid()) << qPrintable(file.fileName());
        EXPECT_LE(from, when);
        EXPECT_LE(when, to);

        const QByteArray bytes = readAll(path);
        ASSERT_GE(bytes.size(), 54);
        EXPECT_EQ(bytes.left(2), QByteArray("BM"));
        EXPECT_EQ(littleEndian(bytes, 2, 4), static_cast<uint32_t>(bytes.size()));
        EXPECT_EQ(littleEndian(bytes, 18, 4), static_cast<uint32_t>(d.m_nPicWidth));
        EXPECT_EQ(littleEndian(bytes, 22, 4), static_cast<uint32_t>(d.m_nPicHeight));
        ASSERT_TRUE(d.screen());
        // The depth ladder has its own table test; here the file must follow it.
        const int bits = varnock::core::bitCountForDepth(d.screen()->depth());
        EXPECT_EQ(littleEndian(bytes, 28, 2), static_cast<uint32_t>(bits));
        // Direct colour keeps every pixel; a colour table would map them.
        ASSERT_GE(bits, 24) << "display depth " << d.screen()->depth();
        EXPECT_EQ(QImage(path, "BMP").convertToFormat(QImage::Format_RGB32), shown);

        settle();
        EXPECT_EQ(surface(), shown);
        EXPECT_EQ(d.m_bImageShown, 1);
        EXPECT_EQ(d.m_nRxCount, count);
        EXPECT_EQ(d.m_strImagePath, imagePath);
        EXPECT_EQ(d.m_bShowFile, showFile);
        EXPECT_EQ(d.m_bFrameReady, frameReady);
        QDir(picturesFolder()).removeRecursively();
    }
}

// A pictures folder that cannot be made: the box says where and why, and
// nothing is written anywhere. Root passes permission bits, so the folder
// is put where no one can create it.
TEST_F(SnapshotTest, AFolderThatCannotBeMadeIsReported)
{
    const QString home = QDir::homePath();
    const struct {
        const char* name;
        QString folder;
        int error;
    } cases[] = {
        {"under a plain file", home + QStringLiteral("/blocker/Pictures"), ENOTDIR},
        {"name too long", home + QLatin1Char('/') + QString(300, QLatin1Char('p')) + QStringLiteral("/Pictures"),
         ENAMETOOLONG},
    };
    ASSERT_TRUE(writeAll(home + QStringLiteral("/blocker"), "a plain file"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeAll(userDirsFile(), "XDG_PICTURES_DIR=\"" + c.folder.toUtf8() + "\"\n"));
        ASSERT_EQ(picturesFolder(), c.folder);
        CVarnockDlg& d = start();
        showFrame();
        const QImage shown = surface();
        const QStringList listing = homeListing();
        prompter.messages.clear();

        const RecordedMessage box = save();
        EXPECT_EQ(box.caption, kSaveFailed);
        EXPECT_TRUE(box.text.contains(c.folder)) << qPrintable(box.text);
        EXPECT_TRUE(box.text.contains(QString::fromLocal8Bit(std::strerror(c.error)))) << qPrintable(box.text);
        EXPECT_EQ(homeListing(), listing);
        EXPECT_EQ(readAll(home + QStringLiteral("/blocker")), QByteArray("a plain file"));
        settle();
        EXPECT_EQ(surface(), shown);
        EXPECT_EQ(d.m_bImageShown, 1);
    }
}

// The name has a one-second grain: a second save in the same second replaces
// the first file, and no temporary file is left beside it.
TEST_F(SnapshotTest, TwoSavesInOneSecondLeaveTheLaterPicture)
{
    start();
    showFrame();
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Begin early in a second, so both saves fit in it.
        processEventsUntil([] { return QTime::currentTime().msec() < 300; }, 1500);
        const QImage earlier = surface();
        const QString first = savedPath(save());
        openSaved(writeBmp(QStringLiteral("over%1.bmp").arg(attempt), pattern(pictureSize() / 3, attempt)));
        const QImage later = surface();
        ASSERT_NE(later, earlier);
        const QString second = savedPath(save());
        ASSERT_FALSE(first.isEmpty());
        ASSERT_FALSE(second.isEmpty());
        if (first != second) {
            QDir(picturesFolder()).removeRecursively();
            continue;  // the clock turned a second in between
        }
        EXPECT_EQ(QDir(picturesFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QFileInfo(first).fileName()});
        EXPECT_EQ(QImage(second, "BMP").convertToFormat(QImage::Format_RGB32), later);
        return;
    }
    FAIL() << "no two saves fell in one second in five attempts";
}

// ---------------------------------------------------------------------------
// Showing a saved picture

// Cancelling the chooser empties the path and raises the request; the paint
// it asks for loads nothing, draws nothing and withdraws the request.
TEST_F(SnapshotTest, CancelledChooserEmptiesThePathAndDrawsNothing)
{
    CVarnockDlg& d = start();
    const QString before = writeBmp(QStringLiteral("before.bmp"), pattern(pictureSize(), 1));
    openSaved(before);
    ASSERT_EQ(d.m_strImagePath, before);
    ASSERT_EQ(surface(), pattern(pictureSize(), 1));
    prompter.fileRequests.clear();
    prompter.fileAnswers.clear();

    press("IDC_BTN_OPEN_SAVED");
    ASSERT_EQ(prompter.fileRequests.size(), 1);
    const varnock::platform::OpenFileRequest& request = prompter.fileRequests[0];
    EXPECT_EQ(request.title, QStringLiteral("File to Read"));
    EXPECT_EQ(request.filters, (QStringList{QStringLiteral("BMP File (*.BMP)"), QStringLiteral("All files (*.*)")}));
    EXPECT_TRUE(d.m_strImagePath.isEmpty());
    EXPECT_EQ(d.m_bShowFile, 1);

    settle();
    paint();
    EXPECT_EQ(d.m_bShowFile, 0);
    EXPECT_EQ(surface(), erased);
    EXPECT_TRUE(prompter.messages.isEmpty());
}

// Only the last four characters ".BMP" or ".bmp" pass, whatever the content;
// a refusal leaves path, request and picture as they were and asks for no paint.
TEST_F(SnapshotTest, OnlyBmpNamesAreTaken)
{
    const struct {
        const char* name;
        const char* file;
        bool taken;
    } cases[] = {
        {"upper case", "picture.BMP", true},
        {"lower case", "picture.bmp", true},
        {"mixed case", "picture.Bmp", false},
        {"another extension, BMP inside", "picture.png", false},
        {"BMP followed by more", "picture.bmp.gz", false},
        {"shorter than four characters", "p.b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CVarnockDlg& d = start();
        const QString before = writeBmp(QStringLiteral("before.bmp"), pattern(pictureSize(), 1));
        openSaved(before);
        ASSERT_EQ(surface(), pattern(pictureSize(), 1));
        const QString path = QString::fromLatin1(c.file).size() < 4 ? QString::fromLatin1(c.file)
                                                                    : writeBmp(QString::fromLatin1(c.file), pattern(pictureSize(), 2));
        prompter.messages.clear();

        PaintCounter paints(widget("IDC_PICTURE"));
        prompter.fileAnswers = {path};
        press("IDC_BTN_OPEN_SAVED");
        if (!c.taken) {
            ASSERT_EQ(prompter.messages.size(), 1);
            EXPECT_EQ(prompter.messages[0].text, QStringLiteral("图像格式不是BMP"));
            EXPECT_EQ(prompter.messages[0].caption, QStringLiteral("操作错误"));
            EXPECT_EQ(d.m_strImagePath, before);
            EXPECT_EQ(d.m_bShowFile, 0);
            settle();
            EXPECT_EQ(paints.count, 0);
            EXPECT_EQ(surface(), pattern(pictureSize(), 1));
            continue;
        }
        EXPECT_TRUE(prompter.messages.isEmpty());
        EXPECT_EQ(d.m_strImagePath, path);
        EXPECT_EQ(d.m_bShowFile, 1);
        settle();
        EXPECT_GT(paints.count, 0);
        EXPECT_EQ(d.m_bShowFile, 0);
        EXPECT_EQ(surface(), pattern(pictureSize(), 2));
    }
}

// A snapshot has the area's size: it comes back pixel for pixel at the
// area's top-left corner, and only once per choice.
TEST_F(SnapshotTest, ASnapshotComesBackPixelForPixelOnce)
{
    CVarnockDlg& d = start();
    showFrame();
    const QImage shown = surface();
    const QString path = savedPath(save());
    ASSERT_FALSE(path.isEmpty());
    click("IDC_BTN_CLEAR");
    settle();
    paint();
    ASSERT_EQ(surface(), erased);

    openSaved(path);
    EXPECT_EQ(d.m_strImagePath, path);
    EXPECT_EQ(d.m_bShowFile, 0);
    EXPECT_EQ(surface(), shown);

    // The picture wiped without a repaint request: later paints leave it so.
    d.m_ctrlPicture->erase();
    paint();
    settle();
    EXPECT_EQ(d.m_bShowFile, 0);
    EXPECT_EQ(surface(), erased);

    // Choosing it anew draws it again.
    openSaved(path);
    EXPECT_EQ(surface(), shown);
}

// Files that pass the name test but do not load: no box, nothing drawn, the
// request withdrawn, and the next good file is drawn as usual.
TEST_F(SnapshotTest, AFileThatDoesNotLoadDrawsNothing)
{
    // A header of w x h pixels at 8 bits with a grey colour table, followed by data.
    auto header8 = [](uint32_t w, uint32_t h, uint32_t compression, const QByteArray& data) {
        QByteArray bytes(54, '\0');
        bytes[0] = 'B';
        bytes[1] = 'M';
        for (int i = 0; i < 256; ++i)
            bytes += QByteArray(3, static_cast<char>(i)) + '\0';
        putLittleEndian(bytes, 10, 4, static_cast<uint32_t>(bytes.size()));
        bytes += data;
        putLittleEndian(bytes, 2, 4, static_cast<uint32_t>(bytes.size()));
        putLittleEndian(bytes, 14, 4, 40);
        putLittleEndian(bytes, 18, 4, w);
        putLittleEndian(bytes, 22, 4, h);
        putLittleEndian(bytes, 26, 2, 1);
        putLittleEndian(bytes, 28, 2, 8);
        putLittleEndian(bytes, 30, 4, compression);
        return bytes;
    };
    const struct {
        const char* name;
        std::function<QByteArray(const QSize& area)> content;
        bool removedBeforeThePaint;
    } cases[] = {
        {"truncated snapshot",
         [](const QSize& area) {
             QTemporaryDir dir;
             const QString path = dir.filePath(QStringLiteral("whole.bmp"));
             pattern(area, 4).save(path, "BMP");
             const QByteArray whole = readAll(path);
             return whole.left(whole.size() / 2);
         },
         false},
        {"60000 x 60000, rows missing", [&](const QSize&) { return header8(60000, 60000, 0, QByteArray(600, '\x10')); },
         false},
        // Run-length rows cannot be counted from the header; the reader's
        // allocation limit refuses the picture.
        {"60000 x 60000, run-length coded",
         [&](const QSize&) { return header8(60000, 60000, 1, QByteArray("\x02\x10\x00\x01", 4)); }, false},
        {"removed after it was chosen", [](const QSize& area) {
             QTemporaryDir dir;
             const QString path = dir.filePath(QStringLiteral("good.bmp"));
             pattern(area, 4).save(path, "BMP");
             return readAll(path);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CVarnockDlg& d = start();
        const QString good = writeBmp(QStringLiteral("good.bmp"), pattern(pictureSize(), 1));
        openSaved(good);
        ASSERT_EQ(surface(), pattern(pictureSize(), 1));
        const QString path = files.filePath(QStringLiteral("damaged.bmp"));
        ASSERT_TRUE(writeAll(path, c.content(pictureSize())));
        prompter.messages.clear();

        prompter.fileAnswers = {path};
        press("IDC_BTN_OPEN_SAVED");
        ASSERT_EQ(d.m_bShowFile, 1);
        if (c.removedBeforeThePaint) {
            ASSERT_TRUE(QFile::remove(path));
        }
        settle();
        paint();
        EXPECT_EQ(d.m_bShowFile, 0);
        EXPECT_EQ(d.m_strImagePath, path);
        EXPECT_EQ(surface(), erased);
        EXPECT_TRUE(prompter.messages.isEmpty());

        openSaved(good);
        EXPECT_EQ(surface(), pattern(pictureSize(), 1));
    }
}

}  // namespace
