/*
 * Runs the real dialog for a test. Opening builds the dialog and then a driver bound to it;
 * clicks, typing and choices go through that driver, and its error becomes a test failure, so none
 * of them works before open(). Paints and ticks bypass the driver and act on the dialog directly.
 */
#include "tests/app/dialog_harness.h"

#include "platform/picture_surface.h"
#include "resources/resource.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>

using namespace varnock::driver;


DialogTest::DialogTest()
{
    // No system serial devices: only the test's own links are ports.
    varnock::serial::PortMap::setSystemDeviceLister([] { return QStringList(); });
}

DialogTest::~DialogTest()
{
    // The driver was built on the dialog, so it goes first; the test's device lister stays in
    // place until both are gone.
    m_driver.reset();
    m_dlg.reset();
    varnock::serial::PortMap::setSystemDeviceLister({});
}

CVarnockDlg& DialogTest::open()
{
    m_dlg = std::make_unique<CVarnockDlg>();
    // Set before show(), which triggers the initialisation.
    m_dlg->m_bRggbOffered = rggbOffered ? 1 : 0;
    m_driver = std::make_unique<DialogDriver>(*m_dlg);
    m_dlg->show();
    settle();
    return *m_dlg;
}

QString DialogTest::text(const char* objectName) const
{
    // A missing widget fails the test in widget(), then falls through the casts to the empty
    // string.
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
    // The assertion leaves only this function; a failed step does not by itself stop the calling
    // test.
    ASSERT_TRUE(m_driver->click(objectName)) << qPrintable(m_driver->error());
}

void DialogTest::type(const char* objectName, const QString& text)
{
    ASSERT_TRUE(m_driver->type(objectName, text)) << qPrintable(m_driver->error());
}

void DialogTest::choose(const char* objectName, const QString& entry)
{
    ASSERT_TRUE(m_driver->choose(objectName, entry)) << qPrintable(m_driver->error());
}

void DialogTest::settle()
{
    // The second round serves events posted while handling the first.
    QApplication::processEvents();
    QApplication::processEvents();
}

void DialogTest::paint()
{
    m_dlg->repaint();
}

void DialogTest::tick(int count)
{
    // Calls the handler directly, so no real time has to pass.
    for (int i = 0; i < count; ++i)
        m_dlg->OnTimer(ID_TIMER_STATUS);
}

void DialogTest::openPort(const QString& port, const QString& baud)
{
    // A refused open is a result the tests look at, not a failure here.
    ASSERT_TRUE(m_driver->choosePort(port, baud)) << qPrintable(m_driver->error());
    click("IDC_BTN_PORT");
}

void DialogTest::confirm(int cols, int rows, bool custom, int flag)
{
    // Settings the dialog refuses are a result the tests look at.
    ASSERT_TRUE(m_driver->enterSettings(cols, rows, custom, flag)) << qPrintable(m_driver->error());
    click("IDC_BTN_CONFIRM");
}

QImage DialogTest::surface() const
{
    return widget<varnock::platform::PictureSurface>("IDC_PICTURE")->image().copy();
}

QByteArray received(const CVarnockDlg& d)
{
    return QByteArray(reinterpret_cast<const char*>(d.m_vecRxData.data()),
                      static_cast<qsizetype>(d.m_vecRxData.size()));
}
