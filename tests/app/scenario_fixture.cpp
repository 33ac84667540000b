/*
 * Links a pseudo-terminal as a port before the dialog opens, then feeds it bytes and pumps events
 * until the dialog's receive count catches up.
 */
#include "tests/app/scenario_fixture.h"

#include "app/VarnockDlg.h"

#include <QApplication>
#include <QEvent>

using namespace varnock::driver;

TimerHold::TimerHold()
{
    qApp->installEventFilter(this);
}

TimerHold::~TimerHold()
{
    qApp->removeEventFilter(this);
}

bool TimerHold::eventFilter(QObject* watched, QEvent* event)
{
    // True ends delivery here; timers of other objects still run.
    return event->type() == QEvent::Timer && qobject_cast<CVarnockDlg*>(watched) != nullptr;
}

ScenarioTest::ScenarioTest()
{
    // Ports are listed at start-up: the link must be there before start().
    EXPECT_TRUE(device.isValid());
    EXPECT_TRUE(device.linkAs(1));
}

CVarnockDlg& ScenarioTest::start()
{
    CVarnockDlg& d = open();
    erased = surface();
    return d;
}

void ScenarioTest::openDevicePort()
{
    openPort(QStringLiteral("COM1"), QStringLiteral("115200"));
    ASSERT_EQ(dlg().m_bPortOpen, 1);
}

void ScenarioTest::receive(const QByteArray& bytes)
{
    // Read before the write, because the count is cumulative: 48 bytes after 100 wait for 148.
    const uint32_t target = dlg().m_nRxCount + static_cast<uint32_t>(bytes.size());
    device.write(bytes);
    ASSERT_TRUE(processEventsUntil([&] { return dlg().m_nRxCount >= target; }))
        << dlg().m_nRxCount << " of " << target;
    // The wait also ends above the target, so surplus bytes fail here.
    ASSERT_EQ(dlg().m_nRxCount, target);
}
