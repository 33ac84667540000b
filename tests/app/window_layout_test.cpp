// The main window keeps template 102's own geometry: dialog units of the
// template font (its own base units at the screen's logical dpi when it is
// not installed), every text inside its control with the font the window
// really uses, and logical pixels on a scaled screen with a picture whose
// pixels stay device-independent. ctest runs this suite offscreen at scale
// 1, 2 and 1.5, on a 144-dpi screen without scaling, and under Xvfb.
#include "tests/app/scenario_fixture.h"

#include "platform/picture_surface.h"
#include "resources/template102.h"
#include "tests/app/language_scope.h"

#include <QFontDatabase>
#include <QSet>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>

#include <cmath>

using namespace varnock::driver;

namespace {

using varnock::platform::ControlKind;
using varnock::platform::DialogUnits;

const QString kNoteHead = QStringLiteral("说明：相素M*N表示列数是M,行数是N,其中");
const QString kWarningHead = QStringLiteral("警告：");

// The template font's own base units when it is installed; else its base
// units at 96 dpi, scaled to the screen's logical dpi.
bool templateFontInstalled()
{
    return QFontDatabase::hasFamily(QString::fromUtf8(varnock::resources::template102().fontFamily));
}

DialogUnits expectedUnits(const QWidget& window)
{
    const varnock::platform::DialogTemplate& t = varnock::resources::template102();
    if (templateFontInstalled()) {
        QFont font(QString::fromUtf8(t.fontFamily));
        font.setPointSize(t.fontPointSize);
        return DialogUnits::measured(font);
    }
    return DialogUnits(static_cast<int>(std::lround(t.fontBaseWidth * window.logicalDpiX() / 96.0)),
                       static_cast<int>(std::lround(t.fontBaseHeight * window.logicalDpiY() / 96.0)));
}

QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The room a control's style gives a text, in the control's coordinates.
QRect textRoom(QWidget* w, const QString& text)
{
    QStyle* style = w->style();
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = text;
        return style->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
    }
    if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(radio);
        opt.text = text;
        return style->subElementRect(QStyle::SE_RadioButtonContents, &opt, radio);
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = false;
        opt.frame = combo->hasFrame();
        opt.currentText = text;
        // The label is drawn one pixel in from each side of the field.
        return style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo)
            .adjusted(1, 0, -1, 0);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        QStyleOptionFrame opt;
        opt.initFrom(edit);
        opt.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit);
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken;
        // An edit keeps two pixels between its frame and the text.
        return style->subElementRect(QStyle::SE_LineEditContents, &opt, edit)
            .marginsRemoved(edit->textMargins())
            .adjusted(2, 0, -2, 0);
    }
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        QStyleOptionGroupBox opt;
        opt.initFrom(box);
        opt.text = text;
        opt.lineWidth = 1;
        opt.midLineWidth = 0;
        opt.textAlignment = box->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label = style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
        // From where the title starts to the box's right edge.
        return QRect(label.topLeft(), QPoint(box->width() - 1, label.bottom()));
    }
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->contentsRect();
    return QRect();
}

// The texts a control shows now: a list shows each of its entries.
QStringList shownTexts(QWidget* w)
{
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
        return entries;
    }
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->pixmap().isNull() ? QStringList{label->text()} : QStringList();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return {edit->text()};
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return {button->text()};
    if (auto* box = qobject_cast<QGroupBox*>(w))
        return {box->title()};
    return {};
}

class WindowLayoutTest : public ScenarioTest {
protected:
    // Every text the window shows now that runs out of the room its control
    // gives it (one line, as in the template), or that another control
    // covers; each one once.
    void measureTexts()
    {
        for (QWidget* w : dlg().findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            const QFontMetrics metrics(w->font());
            for (const QString& text : shownTexts(w)) {
                if (text.isEmpty())
                    continue;
                measured << w->objectName() + QLatin1Char(' ') + text;
                const QRect room = textRoom(w, text);
                const QSize needs(metrics.horizontalAdvance(text), metrics.height());
                if (needs.width() > room.width() || needs.height() > room.height()) {
                    clipped.insert(QStringLiteral("%1 \"%2\" needs %3x%4, has %5")
                                       .arg(w->objectName(), text)
                                       .arg(needs.width())
                                       .arg(needs.height())
                                       .arg(describe(room)));
                }
                if (qobject_cast<QGroupBox*>(w))
                    checkTitleUncovered(w, QRect(room.topLeft(), needs));
            }
        }
    }

    // A group box lies under the controls inside it: none may sit on its
    // title. Group boxes inside group boxes draw only their frames.
    void checkTitleUncovered(QWidget* box, const QRect& title)
    {
        const QRect onDialog = title.translated(box->pos());
        for (QWidget* other : dlg().findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<QGroupBox*>(other) || !other->isVisible())
                continue;
            if (other->geometry().intersects(onDialog)) {
                clipped.insert(QStringLiteral("%1 title at %2 under %3 at %4")
                                   .arg(box->objectName(), describe(onDialog), other->objectName(),
                                        describe(other->geometry())));
            }
        }
    }

    // Ticks until the hint line shows something; what it shows.
    QString shownHint()
    {
        for (int i = 0; i < 4 && text("IDC_HINT").isEmpty(); ++i)
            tick();
        return text("IDC_HINT");
    }

    QStringList measured;
    QSet<QString> clipped;
};

// Window and controls sit where the template's rectangles put them in the
// window's dialog units; the hint names the picture size those units give.
TEST_F(WindowLayoutTest, WindowAndControlsInDialogUnits)
{
    CVarnockDlg& d = start();
    const varnock::platform::DialogTemplate& t = varnock::resources::template102();
    const DialogUnits units = d.units();
    EXPECT_EQ(units, expectedUnits(d)) << units.baseX() << " x " << units.baseY();
    EXPECT_EQ(d.size(), units.toPixels(QSize(t.width, t.height)));
    EXPECT_EQ(d.minimumSize(), d.maximumSize());

    for (const varnock::platform::ControlTemplate& c : t.controls) {
        SCOPED_TRACE(c.symbol);
        const QRect expected = units.toPixels(QRect(c.x, c.y, c.width, c.height));
        QList<QRect> placed;
        for (QWidget* w : d.findChildren<QWidget*>(QString::fromLatin1(c.symbol), Qt::FindDirectChildrenOnly)) {
            QRect r = w->geometry();
            if (c.kind == ControlKind::DropDownList)
                r.setHeight(expected.height());  // the template's height includes the open list
            if (c.kind == ControlKind::Bitmap) {
                EXPECT_EQ(r.size(), QSize(30, 30));  // the bitmap's own size
                r.setSize(expected.size());
            }
            placed << r;
        }
        EXPECT_TRUE(placed.contains(expected)) << qPrintable(describe(expected));
    }

    const QRect picture = units.toPixels(QRect(161, 54, 431, 352));
    EXPECT_EQ(QRect(d.m_nPicLeft, d.m_nPicTop, d.m_nPicWidth, d.m_nPicHeight), picture);
    const QString hint = shownHint();
    EXPECT_EQ(hint, kNoteHead + QStringLiteral("M不要超过%1,N不要超过%2").arg(picture.width()).arg(picture.height()));

    // Without the template font, at 96 dpi, the window is the size it was
    // made as: it fits a 1366 x 768 screen with a top bar and a title bar.
    if (!templateFontInstalled() && d.logicalDpiX() == 96 && d.logicalDpiY() == 96) {
        EXPECT_EQ(units, DialogUnits(6, 12));
        EXPECT_EQ(d.size(), QSize(902, 629));
        EXPECT_EQ(picture.size(), QSize(647, 528));
        EXPECT_EQ(hint, kNoteHead + QStringLiteral("M不要超过647,N不要超过528"));
    }
}

// Each caption, label, radio and group text, list entry and field, and the
// texts the window shows later (port state, status with large counts, the
// hint's note and warning), fits its control on one line.
TEST_F(WindowLayoutTest, EveryTextFitsItsControl)
{
    PseudoTerminal com15;
    ASSERT_TRUE(com15.linkAs(15));  // the longest port name and port state
    CVarnockDlg& d = start();
    measureTexts();

    ASSERT_TRUE(shownHint().startsWith(kNoteHead));
    measureTexts();

    confirm(640, 480);
    openPort(QStringLiteral("COM15"), QStringLiteral("192000"));
    ASSERT_EQ(d.m_bPortOpen, 1);
    measureTexts();

    // One byte short of two frames: the largest count before the automatic clear.
    d.m_nRxCount = 2u * 640u * 480u - 1u;
    tick();
    ASSERT_TRUE(shownHint().startsWith(kWarningHead));
    ASSERT_EQ(text("IDC_STATUS"), QStringLiteral("已接收614399byte，一幅图像共有307200byte"));
    measureTexts();

    for (const char* expected : {"IDC_COMBO_PORT COM15", "IDC_COMBO_BAUD 192000", "IDC_BTN_PORT 关闭串口",
                                 "IDC_RADIO_RGGB RGGB彩色图像", "IDC_STATIC 串口设置及选择"})
        EXPECT_TRUE(measured.contains(QString::fromUtf8(expected))) << expected;
    QStringList problems = clipped.values();
    problems.sort();
    EXPECT_TRUE(problems.isEmpty()) << "font " << qPrintable(d.font().toString()) << "\n"
                                    << qPrintable(problems.join(QLatin1Char('\n')));
}

// The English window: the same controls hold every English text in the same
// states, by the same measure, and no text is left in Chinese.
TEST_F(WindowLayoutTest, EveryEnglishTextFitsItsControl)
{
    const LanguageScope english(varnock::core::ViewerLanguage::English);
    PseudoTerminal com15;
    ASSERT_TRUE(com15.linkAs(15));
    CVarnockDlg& d = start();
    measureTexts();

    ASSERT_TRUE(shownHint().startsWith(QStringLiteral("Note: ")));
    measureTexts();

    confirm(640, 480);
    openPort(QStringLiteral("COM15"), QStringLiteral("192000"));
    ASSERT_EQ(d.m_bPortOpen, 1);
    measureTexts();

    d.m_nRxCount = 2u * 640u * 480u - 1u;
    tick();
    ASSERT_TRUE(shownHint().startsWith(QStringLiteral("Warning: ")));
    ASSERT_EQ(text("IDC_STATUS"), QStringLiteral("Received 614399 bytes; one image is 307200 bytes"));
    measureTexts();

    // And after closing, with the longest status the closed port shows.
    click("IDC_BTN_PORT");
    ASSERT_EQ(d.m_bPortOpen, 0);
    measureTexts();

    for (const char* expected : {"IDC_BTN_PORT Close port", "IDC_BTN_PORT Open port", "IDC_RADIO_RGGB RGGB colour",
                                 "IDC_STATIC Serial port settings"})
        EXPECT_TRUE(measured.contains(QString::fromUtf8(expected))) << expected;
    QStringList chinese;
    for (const QString& shown : measured) {
        if (hasHan(shown))
            chinese << shown;
    }
    EXPECT_TRUE(chinese.isEmpty()) << qPrintable(chinese.join(QLatin1Char('\n')));
    QStringList problems = clipped.values();
    problems.sort();
    EXPECT_TRUE(problems.isEmpty()) << "font " << qPrintable(d.font().toString()) << "\n"
                                    << qPrintable(problems.join(QLatin1Char('\n')));
}

// A scaled screen shows the same layout in logical pixels; the picture's
// pixel buffer stays one pixel per logical pixel, and the screen shows each
// as a block of device pixels without blending neighbours, also at a
// fractional scale.
TEST_F(WindowLayoutTest, LogicalPixelsOnAScaledScreen)
{
    CVarnockDlg& d = start();
    const qreal scale = d.devicePixelRatioF();
    const QByteArray asked = qgetenv("QT_SCALE_FACTOR");
    if (!asked.isEmpty()) {
        EXPECT_DOUBLE_EQ(scale, asked.toDouble());  // the run is scaled as ctest asked
    }
    EXPECT_EQ(d.units(), expectedUnits(d));

    varnock::platform::PictureSurface* picture = d.m_ctrlPicture;
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->image().size(), picture->size());
    EXPECT_DOUBLE_EQ(picture->image().devicePixelRatio(), 1.0);
    EXPECT_EQ(picture->size(), QSize(d.m_nPicWidth, d.m_nPicHeight));

    QImage& canvas = picture->canvas();
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            canvas.setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    const QImage drawn = canvas.copy();
    picture->refresh();
    settle();
    const QImage shown = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_DOUBLE_EQ(shown.devicePixelRatio(), scale);
    EXPECT_EQ(shown.size(), picture->size() * scale);

    int blended = 0, misplaced = 0;
    const bool whole = scale == std::floor(scale);
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb pixel = shown.pixel(x, y);
            if (pixel != 0xFFFFFFFFu && pixel != 0xFF000000u)
                ++blended;
            else if (whole && pixel != drawn.pixel(int(x / scale), int(y / scale)))
                ++misplaced;
        }
    }
    EXPECT_EQ(blended, 0);
    EXPECT_EQ(misplaced, 0);
}

}  // namespace
