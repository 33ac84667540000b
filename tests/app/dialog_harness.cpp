#include "dialog_harness.h"

#include "picture_surface.h"
#include "pty.h"
#include "resource.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <ctime>

DialogTest::DialogTest()
{
    // No system serial devices: only the test's own links are ports.
    PortMap::setSystemDeviceLister([] { return QStringList(); });
}

DialogTest::~DialogTest()
{
    m_dlg.reset();
    PortMap::setSystemDeviceLister({});
}

CVarnockDlg& DialogTest::open()
{
    m_dlg = std::make_unique<CVarnockDlg>();
    m_dlg->show();
    settle();
    return *m_dlg;
}

QString DialogTest::text(const char* objectName) const
{
    QWidget* w = widget(objectName);
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    return QString();
}

void DialogTest::click(const char* objectName)
{
    auto* button = widget<QAbstractButton>(objectName);
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled()) << objectName;
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
}

void DialogTest::type(const char* objectName, const QString& text)
{
    auto* edit = widget<QLineEdit>(objectName);
    ASSERT_TRUE(edit);
    edit->setFocus();
    edit->selectAll();
    edit->del();
    QTest::keyClicks(edit, text);
}

void DialogTest::choose(const char* objectName, const QString& entry)
{
    auto* combo = widget<QComboBox>(objectName);
    ASSERT_TRUE(combo);
    const int target = combo->findText(entry);
    ASSERT_GE(target, 0) << entry.toStdString();
    combo->setFocus();
    if (combo->currentIndex() > target) {
        while (combo->currentIndex() > target)
            QTest::keyClick(combo, Qt::Key_Up);
    } else {
        while (combo->currentIndex() < target)
            QTest::keyClick(combo, Qt::Key_Down);
    }
    ASSERT_EQ(combo->currentIndex(), target);
}

void DialogTest::settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

void DialogTest::paint()
{
    m_dlg->repaint();
}

void DialogTest::tick(int count)
{
    for (int i = 0; i < count; ++i)
        m_dlg->OnTimer(ID_TIMER_STATUS);
}

void DialogTest::openPort(const QString& port, const QString& baud)
{
    choose("IDC_COMBO_PORT", port);
    choose("IDC_COMBO_BAUD", baud);
    click("IDC_BTN_PORT");
}

void DialogTest::confirm(int cols, int rows, bool custom, int flag)
{
    type("IDC_EDIT_COLS", QString::number(cols));
    type("IDC_EDIT_ROWS", QString::number(rows));
    if (custom) {
        click("IDC_RADIO_CUSTOM");
        type("IDC_EDIT_LINE_FLAG", QString::number(flag));
    } else {
        click("IDC_RADIO_DEFAULT");
    }
    click("IDC_BTN_CONFIRM");
}

QImage DialogTest::surface() const
{
    return widget<platform::PictureSurface>("IDC_PICTURE")->image().copy();
}

void runEventLoopFor(int ms)
{
    processEventsUntil([] { return false; }, ms);
}

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

QByteArray received(const CVarnockDlg& d)
{
    return QByteArray(reinterpret_cast<const char*>(d.m_vecRxData.data()),
                      static_cast<qsizetype>(d.m_vecRxData.size()));
}
