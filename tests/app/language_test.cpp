// The window in each of its languages: every text it shows, in every state and
// box, is the Chinese one or its English translation, from one table of text
// ids; Qt's own texts (box buttons, the file chooser) follow the language; the
// port button works whatever its caption says.
#include "tests/app/language_scope.h"
#include "tests/app/modal_watcher.h"
#include "tests/app/scenario_fixture.h"

#include "files/bmp_error_text.h"
#include "platform/prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <map>
#include <string>

using namespace varnock::driver;
using varnock::core::ViewerLanguage;

namespace {

// Runs the window through its states once in Chinese and once in English and compares what it
// shows with one table of expected texts. A test names a text by its id, and word() picks the
// Chinese or English side by the running test's parameter, while m_language has already put the
// application in that same language. Boxes are mostly read from the fixture's recording prompter.
// Two tests take that prompter out to read real Qt boxes, then put it back. Texts with %1 and %2
// are filled in by the test, so both languages must keep the same place markers.
struct Words {
    const char* zh;
    const char* en;
};

// Text id -> the Chinese text and its English. Captions are keyed by the
// control's objectName; the unnamed statics (IDC_STATIC) by their place.
const std::map<std::string, Words> kWords = {
    {"IDC_BTN_OPEN_SAVED", {"打开已存图像", "Open image"}},
    {"IDC_BTN_SAVE_IMAGE", {"保存串口图像", "Save image"}},
    {"IDC_BTN_CLEAR", {"清空数据", "Clear data"}},
    {"IDC_BTN_SHOW", {"显示串口数据图像", "Show image"}},
    {"IDC_BTN_STOP", {"停止更新显示", "Stop updates"}},
    {"IDC_GRP_PIXELS", {"相素大小：", "Pixel size:"}},
    {"IDC_RADIO_GRAY", {"灰度图像", "Grey"}},
    {"IDC_RADIO_RGGB", {"RGGB彩色图像", "RGGB colour"}},
    {"IDC_PORT_LABEL", {"系统搜索到可用的串口：", "Available ports:"}},
    {"IDC_BTN_PORT", {"打开串口", "Open port"}},
    {"IDC_GRP_PROTOCOL", {"数据协议:", "Protocol:"}},
    {"IDC_BTN_CONFIRM", {"确认设置", "Confirm"}},
    {"IDC_RADIO_DEFAULT", {"默认", "Default"}},
    {"IDC_RADIO_CUSTOM", {"自定义", "Custom"}},
    {"static times", {"×", "×"}},
    {"static serial group", {"串口设置及选择", "Serial port settings"}},
    {"static baud", {"选择波特率：", "Baud rate:"}},
    {"static image group", {"图像数据设置", "Image data settings"}},
    {"static flag", {"行起始数据标志位", "Line-start flag"}},
    {"static default note", {"默认无行起始标志！", "Default: no line flag!"}},
    {"static custom note", {"自定义需设定行起始标志！", "Custom: set a line flag!"}},
    {"title", {" Lumera(V1.1)", " Lumera(V1.1)"}},
    {"port button open", {"关闭串口", "Close port"}},
    {"status nothing set", {"目前状态:未设置数据协议、未连接打开串口", "Status: protocol not set, port not open"}},
    {"status no protocol", {"目前状态:未设置图象数据协议", "Status: protocol not set"}},
    {"status not open", {"目前状态:未连接打开串口", "Status: port not open"}},
    {"status count", {"已接收%1byte，一幅图像共有%2byte", "Received %1 bytes; one image is %2 bytes"}},
    {"port not open", {"串口状态：串口未打开!", "Port state: port not open!"}},
    {"port open", {"串口状态：串口1已打开,波特率115200，无校验，8个数据位，1个停止位",
                   "Port state: port 1 open, 115200 baud, no parity, 8 data bits, 1 stop bit"}},
    {"port closed", {"串口状态：串口已关闭", "Port state: port closed"}},
    {"hint note", {"说明：相素M*N表示列数是M,行数是N,其中M不要超过%1,N不要超过%2",
                   "Note: M*N pixels means M columns, N rows; M at most %1, N at most %2"}},
    {"hint warning", {"警告：接收到的数据已超过一幅图像!请清空数据重新开始,否则程序自动清空数据",
                      "Warning: more than one image received! Clear the data, or it will be cleared"}},
    {"operation error", {"操作错误", "Operation error"}},
    {"show: nothing set", {"请先确认数据相关设置并打开串口通信!", "Confirm the data settings and open the port first!"}},
    {"show: port closed", {"请先打开串口通信!", "Open the port first!"}},
    {"show: not confirmed", {"请先确认数据相关设置!", "Confirm the data settings first!"}},
    {"show: no row", {"尚未接收到一行图像数据!", "Not one row of image data received yet!"}},
    {"cannot show", {"无法显示", "Cannot show"}},
    {"save: nothing shown", {"串口未收到数据或未显示串口数据图像!", "No data received, or no image shown!"}},
    {"save failed", {"保存串口数据图像失败", "Saving the image failed"}},
    {"save failed: reason", {"保存失败：%1", "Saving failed: %1"}},
    {"cannot create folder", {"无法创建文件夹 “%1”：%2", "Cannot create the folder “%1”: %2"}},
    {"saved as", {"保存成功，保存为%1", "Saved as %1"}},
    {"saved", {"OK", "OK"}},
    {"not bmp", {"图像格式不是BMP", "The image is not a BMP file"}},
    {"port: choose", {"请通过下拉框选择合适的串口设置!", "Choose a port and a baud rate in the lists!"}},
    {"port settings error", {"串口设置错误", "Port settings error"}},
    {"port: refused", {"请检查串口是否有效或被占用?", "Is the port there, or is another program using it?"}},
    {"port open error", {"串口打开错误!", "Port open error!"}},
    {"enter an integer", {"请输入一个整数。", "Please enter an integer."}},
    {"chooser title", {"File to Read", "File to Read"}},
    {"chooser filters", {"BMP File (*.BMP);;All files (*.*)", "BMP File (*.BMP);;All files (*.*)"}},
    {"bmp depth", {"显示器的颜色深度为每像素 16 位，无法保存为 BMP 文件（只支持 1、4、8、24、32 位）",
                   "The display has 16 bits per pixel, which a BMP file cannot hold (only 1, 4, 8, 24 or 32)"}},
    {"bmp empty", {"图像为空，没有可保存的像素", "The picture is empty: there are no pixels to save"}},
    {"bmp too large", {"图像过大（65536 × 16384），超出 BMP 文件的大小上限",
                       "The picture is too large for a BMP file (65536 × 16384)"}},
    // Qt's own: the OK of a box, the chooser's Cancel and its folder label.
    {"qt ok", {"确定", "OK"}},
    {"qt cancel", {"取消", "Cancel"}},
    {"qt look in", {"查找范围：", "Look in:"}},
};

// The unnamed statics in template order.
const char* const kStatics[] = {"static times",       "static serial group", "static baud",
                                "static image group", "static flag",         "static default note",
                                "static custom note"};

// Becomes the last part of a test's name, and a value other than English reads as Chinese.
const char* languageName(ViewerLanguage language)
{
    return language == ViewerLanguage::English ? "English" : "Chinese";
}

// Adds the language and the table lookup to the scenario fixture. The tests call start() from
// their bodies, after the constructor has installed the language.
class LanguageTest : public ScenarioTest, public ::testing::WithParamInterface<ViewerLanguage> {
protected:
    // GetParam() is valid here because GoogleTest sets the parameter before it constructs the
    // fixture.
    LanguageTest() : m_language(GetParam()) {}

    // Expected text for an id in the running language, with its place markers still unfilled.
    QString word(const std::string& id) const
    {
        const auto found = kWords.find(id);
        EXPECT_NE(found, kWords.end()) << id;
        // EXPECT_NE only records the failure and carries on, so this return keeps the end iterator
        // from being dereferenced. ASSERT_NE would not compile here, as it needs a function
        // returning void.
        if (found == kWords.end())
            return QString();
        return QString::fromUtf8(GetParam() == ViewerLanguage::English ? found->second.en : found->second.zh);
    }

    // The last box's text and caption, each of which must be set.
    void expectBox(const QString& text, const QString& caption)
    {
        // ASSERT leaves only this helper, so the calling test carries on after a missing box.
        ASSERT_FALSE(prompter.messages.isEmpty());
        EXPECT_EQ(prompter.messages.last().text, text);
        EXPECT_EQ(prompter.messages.last().caption, caption);
        // Emptied so that the next expectBox cannot pass on a box left over from an earlier step.
        prompter.messages.clear();
    }

    // Ticks until the hint line shows something (its rotation is the run's).
    QString shownHint()
    {
        // At least one tick always runs, so a hint left from before the latest step is not
        // returned unrefreshed. With the loop that makes five ticks at most; if the line is still
        // empty then, the empty string goes back and the caller's comparison fails.
        tick();
        for (int i = 0; i < 4 && text("IDC_HINT").isEmpty(); ++i)
            tick();
        return text("IDC_HINT");
    }

private:
    // As a member of the derived class it is built after ScenarioTest and destroyed before it, so
    // Chinese is back before the base fixture is torn down.
    LanguageScope m_language;
};

TEST_P(LanguageTest, CaptionsTitleAndFirstTexts)
{
    CVarnockDlg& d = start();
    for (const auto& [id, words] : kWords) {
        // rfind with position 0 is a "starts with" test. Ids such as "title" or "static baud" name
        // no control and are checked elsewhere.
        if (id.rfind("IDC_", 0) != 0)
            continue;
        // A group box keeps its caption in title(), so it is looked up by type first; a null
        // result means another kind of control, which text() reads.
        if (auto* box = d.findChild<QGroupBox*>(QString::fromStdString(id)))
            EXPECT_EQ(box->title(), word(id)) << id;
        else
            EXPECT_EQ(text(id.c_str()), word(id)) << id;
    }
    QStringList statics;
    // The unnamed statics share one objectName, so they cannot be looked up singly and are
    // gathered as a set.
    for (QWidget* w : d.findChildren<QWidget*>(QStringLiteral("IDC_STATIC"), Qt::FindDirectChildrenOnly)) {
        if (auto* box = qobject_cast<QGroupBox*>(w))
            statics << box->title();
        else if (auto* label = qobject_cast<QLabel*>(w))
            statics << label->text();
    }
    QStringList expectedStatics;
    for (const char* id : kStatics)
        expectedStatics << word(id);
    // Both lists are sorted so that child order does not matter. Comparing whole lists still
    // catches a static that is missing, extra or left untranslated.
    statics.sort();
    expectedStatics.sort();
    EXPECT_EQ(statics, expectedStatics);
    // Edits and lists are named by the label or group that names them.
    EXPECT_EQ(widget("IDC_EDIT_COLS")->accessibleName(), word("IDC_GRP_PIXELS"));
    // The list's spoken name comes from a static that has no objectName of its own, hence the
    // "static baud" id.
    EXPECT_EQ(widget("IDC_COMBO_BAUD")->accessibleName(), word("static baud"));
    EXPECT_EQ(d.windowTitle(), word("title"));
    EXPECT_EQ(text("IDC_STATUS"), word("status nothing set"));
    EXPECT_EQ(text("IDC_PORT_STATUS"), word("port not open"));
}

// The button opens and closes by the port's state: in English its caption
// is no longer the Chinese one the old code compared with.
TEST_P(LanguageTest, PortButtonOpensAndClosesInEitherLanguage)
{
    CVarnockDlg& d = start();
    openDevicePort();
    EXPECT_EQ(text("IDC_BTN_PORT"), word("port button open"));
    EXPECT_EQ(text("IDC_PORT_STATUS"), word("port open"));
    EXPECT_EQ(text("IDC_STATUS"), word("status no protocol"));
    // Confirming the settings while the port is open means that closing it leaves just one thing
    // missing, so the status below is "status not open" and not "status nothing set".
    confirm(16, 12);
    click("IDC_BTN_PORT");
    EXPECT_EQ(d.m_bPortOpen, 0);
    EXPECT_EQ(text("IDC_BTN_PORT"), word("IDC_BTN_PORT"));
    EXPECT_EQ(text("IDC_PORT_STATUS"), word("port closed"));
    EXPECT_EQ(text("IDC_STATUS"), word("status not open"));
    // Opening again after a close shows that the button's caption and action both swing back.
    openDevicePort();
    EXPECT_EQ(text("IDC_BTN_PORT"), word("port button open"));
}

TEST_P(LanguageTest, StatusAndHints)
{
    CVarnockDlg& d = start();
    // The limits come from the window's own fields, read before confirm(). Chained arg() calls
    // fill the lowest marker left, so the width goes to %1 and the height to %2.
    EXPECT_EQ(shownHint(), word("hint note").arg(d.m_nPicWidth).arg(d.m_nPicHeight));
    confirm(16, 12);
    openDevicePort();
    // A confirmed image of 16 by 12 is 192 bytes, so 200 bytes run 8 past it and bring up the
    // warning.
    receive(QByteArray(200, '\x40'));
    EXPECT_EQ(shownHint(), word("hint warning"));
    // The count still reads 200 after the ticks in shownHint(), so the automatic clearing that the
    // warning speaks of has not happened yet.
    EXPECT_EQ(text("IDC_STATUS"), word("status count").arg(200).arg(192));
    click("IDC_BTN_CLEAR");
    // Clearing resets the received count only; the image size stays 192 because the settings
    // remain confirmed.
    EXPECT_EQ(text("IDC_STATUS"), word("status count").arg(0).arg(192));
}

// Every refusal's box, text and caption.
TEST_P(LanguageTest, RefusalBoxes)
{
    // The order of steps matters: the first three refusals need a window with nothing confirmed,
    // no port open and nothing chosen in the lists.
    start();
    click("IDC_BTN_SHOW");
    expectBox(word("show: nothing set"), word("operation error"));
    click("IDC_BTN_SAVE_IMAGE");
    expectBox(word("save: nothing shown"), word("save failed"));
    click("IDC_BTN_PORT");
    expectBox(word("port: choose"), word("port settings error"));

    // With the settings confirmed, the closed port is the one thing left to refuse for, which
    // changes the text from "show: nothing set" to "show: port closed".
    confirm(16, 12);
    click("IDC_BTN_SHOW");
    expectBox(word("show: port closed"), word("operation error"));

    // A port that another program holds: COM1's device vanishes before the open.
    ASSERT_TRUE(QFile::remove(QDir(varnock::serial::PortMap::portsFolder()).filePath(QStringLiteral("com1"))));
    // A port and a baud rate are both given, so the refusal comes from the open itself and not
    // from the "port: choose" check met above.
    openPort(QStringLiteral("COM1"), QStringLiteral("115200"));
    expectBox(word("port: refused"), word("port open error"));
}

TEST_P(LanguageTest, ShowRefusedBeforeARowAndUnconfirmed)
{
    start();
    openDevicePort();
    click("IDC_BTN_SHOW");
    expectBox(word("show: not confirmed"), word("operation error"));
    confirm(16, 12);
    // A row is 16 bytes at 16 columns, so 15 bytes stop one short of the first complete row.
    receive(QByteArray(15, '\x01'));
    click("IDC_BTN_SHOW");
    expectBox(word("show: no row"), word("cannot show"));
}

TEST_P(LanguageTest, IntegerPromptAndFileChooser)
{
    start();
    type("IDC_EDIT_COLS", QStringLiteral("abc"));
    click("IDC_BTN_CONFIRM");
    ASSERT_FALSE(prompter.messages.isEmpty());
    // The first message is the one checked, so further boxes raised by the same click do not
    // matter; the clear below drops them all.
    EXPECT_EQ(prompter.messages.first().text, word("enter an integer"));
    prompter.messages.clear();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file is never created, so "not bmp" is expected even for a path with nothing behind it.
    const QString notBmp = dir.filePath(QStringLiteral("picture.png"));
    prompter.fileAnswers = {notBmp};
    click("IDC_BTN_OPEN_SAVED");
    ASSERT_EQ(prompter.fileRequests.size(), 1);
    EXPECT_EQ(prompter.fileRequests.first().title, word("chooser title"));
    // The prompter receives the filters as a list, while the table holds them as one string in
    // Qt's ";;" form.
    EXPECT_EQ(prompter.fileRequests.first().filters.join(QStringLiteral(";;")), word("chooser filters"));
    expectBox(word("not bmp"), word("operation error"));
}

// A snapshot saved, and one whose folder cannot be made: the files layer's
// words come in the window's language too.
TEST_P(LanguageTest, SnapshotBoxes)
{
    CVarnockDlg& d = start();
    confirm(16, 12);
    openDevicePort();
    // 192 bytes are exactly one 16 by 12 image.
    receive(QByteArray(192, '\x80'));
    click("IDC_BTN_SHOW");
    settle();
    paint();
    // Without a shown image the save would be refused with "save: nothing shown", and the checks
    // below would fail for the wrong reason.
    ASSERT_EQ(d.m_bImageShown, 1);
    click("IDC_BTN_SAVE_IMAGE");
    ASSERT_FALSE(prompter.messages.isEmpty());
    // An empty argument leaves just the words before the path. This works because %1 ends the text
    // in both languages: "Saved as %1" becomes "Saved as ", and what follows in the box is the
    // file's path.
    const QString savedHead = word("saved as").arg(QString());
    ASSERT_TRUE(prompter.lastText().startsWith(savedHead)) << qPrintable(prompter.lastText());
    EXPECT_TRUE(QFileInfo(prompter.lastText().mid(savedHead.size())).isFile());
    // The text was checked above, so it is passed back as its own expectation; this call tests the
    // caption and empties the list.
    expectBox(prompter.lastText(), word("saved"));

    // The pictures folder is a file now: it cannot be made.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The folder goes with all its contents, because a file can take its path only once the folder
    // is gone.
    ASSERT_TRUE(QDir(pictures).removeRecursively());
    QFile blocker(pictures);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    click("IDC_BTN_SAVE_IMAGE");
    ASSERT_FALSE(prompter.messages.isEmpty());
    // The two-argument arg() fills both markers in one pass, so a percent sign in the path is not
    // taken for a marker. The reason is left empty: it comes last and is the system's wording, so
    // only the words before it are compared.
    const QString failedHead = word("save failed: reason").arg(word("cannot create folder").arg(pictures, QString()));
    EXPECT_TRUE(prompter.lastText().startsWith(failedHead)) << qPrintable(prompter.lastText());
    expectBox(prompter.lastText(), word("save failed"));
    // Frees the path again so that later tests can have a pictures folder there.
    QFile::remove(pictures);
}

TEST_P(LanguageTest, BmpErrorsInWords)
{
    using varnock::core::BmpError;
    // No picture is built here; the error values go straight to the formatter. The numbers must
    // match those written out in the table: 16 bits per pixel here, 65536 × 16384 for the last
    // one.
    EXPECT_EQ(varnock::files::bmpErrorText({BmpError::Kind::UnsupportedDepth, 16, 0, 0}), word("bmp depth"));
    EXPECT_EQ(varnock::files::bmpErrorText({BmpError::Kind::EmptyPicture, 0, 0, 0}), word("bmp empty"));
    EXPECT_EQ(varnock::files::bmpErrorText({BmpError::Kind::TooLarge, 0, 65536, 16384}), word("bmp too large"));
}

// The real boxes: Qt's own button and chooser texts in the window's language.
TEST_P(LanguageTest, QtsOwnTextsFollow)
{
    start();
    varnock::platform::setPrompter(nullptr);  // the Qt prompter, until the recording one goes
    QString caption, body, ok;
    {
        // The texts are copied out while the box is up, into strings declared outside the block,
        // as the box need not outlive the click.
        ModalWatcher watcher([&](QWidget* modal) {
            auto* box = static_cast<QMessageBox*>(modal);
            caption = box->windowTitle();
            body = box->text();
            // If the box has no OK button, the string stays empty and the comparison below fails
            // instead of the test crashing.
            if (QAbstractButton* button = box->button(QMessageBox::Ok))
                ok = button->text();
        });
        click("IDC_BTN_SAVE_IMAGE");
        // Exactly one modal must have appeared; with none, the callback never ran and the strings
        // are empty.
        EXPECT_EQ(watcher.seen, 1);
    }
    EXPECT_EQ(caption, word("save failed"));
    EXPECT_EQ(body, word("save: nothing shown"));
    EXPECT_EQ(ok, word("qt ok"));

    QString title, cancel, lookIn;
    {
        ModalWatcher watcher([&](QWidget* modal) {
            title = modal->windowTitle();
            if (auto* buttons = modal->findChild<QDialogButtonBox*>())
                cancel = buttons->button(QDialogButtonBox::Cancel)->text();
            // "lookInLabel" is the name Qt gives the folder label in its own widget-based chooser.
            // A native chooser has no such child, so lookIn would stay empty and the test would
            // fail.
            if (auto* label = modal->findChild<QLabel*>(QStringLiteral("lookInLabel")))
                lookIn = label->text();
        });
        click("IDC_BTN_OPEN_SAVED");
        EXPECT_EQ(watcher.seen, 1);
    }
    EXPECT_EQ(title, word("chooser title"));
    EXPECT_EQ(cancel, word("qt cancel"));
    EXPECT_EQ(lookIn, word("qt look in"));
    // Hands boxes back to the fixture's recording prompter.
    varnock::platform::setPrompter(&prompter);
}

// A frame from the device shown and saved, the box that says so a real one:
// run under Xvfb too, on the X platform.
TEST_P(LanguageTest, FrameShownAndSavedWithARealBox)
{
    CVarnockDlg& d = start();
    confirm(16, 12);
    openDevicePort();
    QByteArray frame;
    // The bytes run from 0 to 191 with no repeats, so a swapped or shifted pixel or row shows up
    // when the pictures are compared; an even fill would hide it.
    for (int i = 0; i < 192; ++i)
        frame.append(static_cast<char>(i));
    receive(frame);
    click("IDC_BTN_SHOW");
    settle();
    paint();
    ASSERT_EQ(d.m_bImageShown, 1);
    // The drawing area must differ from its erased look, or comparing the saved file with it would
    // prove nothing about the frame.
    ASSERT_NE(surface(), erased);

    varnock::platform::setPrompter(nullptr);
    QString caption, body, ok;
    {
        ModalWatcher watcher([&](QWidget* modal) {
            auto* box = static_cast<QMessageBox*>(modal);
            caption = box->windowTitle();
            body = box->text();
            if (QAbstractButton* button = box->button(QMessageBox::Ok))
                ok = button->text();
        });
        click("IDC_BTN_SAVE_IMAGE");
        EXPECT_EQ(watcher.seen, 1);
    }
    // Put back before the ASSERTs below, since a failing one returns from the test at once.
    varnock::platform::setPrompter(&prompter);
    const QString head = word("saved as").arg(QString());
    ASSERT_TRUE(body.startsWith(head)) << qPrintable(body);
    const QString path = body.mid(head.size());
    // The saved file must hold the picture on display. QImage equality also compares the pixel
    // format, hence the conversion to RGB32; a file that cannot be read gives a null image and
    // fails.
    EXPECT_EQ(QImage(path, "BMP").convertToFormat(QImage::Format_RGB32), surface());
    EXPECT_EQ(caption, word("saved"));
    EXPECT_EQ(ok, word("qt ok"));
    // The file's name keeps its Chinese unit signs; the box's words are English.
    if (GetParam() == ViewerLanguage::English)
        EXPECT_FALSE(hasHan(caption + head + ok)) << qPrintable(body);
    QFile::remove(path);
}

// Each test above runs once per language, under names such as
// Languages/LanguageTest.StatusAndHints/English.
INSTANTIATE_TEST_SUITE_P(Languages, LanguageTest,
                         ::testing::Values(ViewerLanguage::Chinese, ViewerLanguage::English),
                         [](const ::testing::TestParamInfo<ViewerLanguage>& info) {
                             // GoogleTest requires these suffixes to be unique and made of
                             // letters, digits and underscores, so a language added to the list
                             // also needs its own name in languageName().
                             return std::string(languageName(info.param));
                         });

}  // namespace
