// The viewer on SIGTERM, SIGHUP and SIGINT: the port closed as its button
// closes it (QSerialPort's lock file gone with it) and a normal end, in the
// dialog itself and in the real program.
#include "tests/app/dialog_harness.h"

#include "tests/driver/child_process.h"
#include "tests/driver/pty.h"
#include "platform/stop_signals.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

#include <signal.h>

using namespace varnock::driver;

namespace {

// QSerialPort's lock files, in the folder it uses.
QSet<QString> lockFiles()
{
    const QString folder = QDir(QStringLiteral("/var/lock")).exists() ? QStringLiteral("/var/lock") : QDir::tempPath();
    const QStringList names = QDir(folder).entryList({QStringLiteral("LCK..*")}, QDir::Files | QDir::System);
    return QSet<QString>(names.begin(), names.end());
}

// The lock files for the pseudo-terminal's slave (others' tests make their own).
QSet<QString> lockFilesOf(const PseudoTerminal& pty)
{
    QSet<QString> mine;
    const QString number = QFileInfo(pty.slavePath()).fileName();
    for (const QString& name : lockFiles()) {
        if (name.endsWith(QStringLiteral("..") + number) || name.endsWith(QStringLiteral("_") + number))
            mine.insert(name);
    }
    return mine;
}

void* handlerOf(int sig)
{
    struct sigaction current = {};
    ::sigaction(sig, nullptr, &current);
    return reinterpret_cast<void*>(current.sa_handler);
}

class StopSignalTest : public DialogTest, public ::testing::WithParamInterface<int> {};

TEST_P(StopSignalTest, ClosesThePortAndEndsTheDialog)
{
    const int sig = GetParam();
    void* const before = handlerOf(sig);
    PseudoTerminal pty;
    ASSERT_TRUE(pty.linkAs(1));
    CVarnockDlg& d = open();
    openPort();
    ASSERT_EQ(d.m_bPortOpen, 1);
    ASSERT_FALSE(lockFilesOf(pty).isEmpty()) << "no lock file to watch";
    {
        // As the application object wires them.
        varnock::platform::StopSignals stops;
        ASSERT_TRUE(stops.isActive());
        QObject::connect(&stops, &varnock::platform::StopSignals::stopRequested, &d, &CVarnockDlg::OnStopSignal);
        QTimer::singleShot(0, [sig] { ::raise(sig); });
        // Should the signal not end it, the watchdog does, with a code of its own.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, &d, [&d] { d.done(99); });
        watchdog.start(5000);
        EXPECT_EQ(d.exec(), QDialog::Rejected);
        EXPECT_TRUE(watchdog.isActive()) << "the event loop did not end on the signal";
    }
    EXPECT_EQ(handlerOf(sig), before) << "the handler before the object is back";
    EXPECT_FALSE(d.m_ctrlComm.GetPortOpen());
    EXPECT_EQ(d.m_bPortOpen, 0);
    EXPECT_EQ(text("IDC_BTN_PORT"), QStringLiteral("打开串口"));
    EXPECT_EQ(text("IDC_PORT_STATUS"), QStringLiteral("串口状态：串口已关闭"));
    EXPECT_TRUE(lockFilesOf(pty).isEmpty()) << lockFilesOf(pty).values().join(' ').toStdString();
    EXPECT_TRUE(prompter.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM   ? "SIGTERM"
                                                : info.param == SIGHUP ? "SIGHUP"
                                                                       : "SIGINT");
                         });

// Whether a process has a handler of its own for sig, from /proc/<pid>/status.
bool catches(pid_t pid, int sig)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (sig - 1)) & 1;
    }
    return false;
}

// The real program on the offscreen platform (this suite's HOME and XDG
// folders are its own) ends with status 0 on each stop signal.
TEST(ViewerProcess, EndsWithStatus0OnEachStopSignal)
{
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        ChildProcess viewer(QStringLiteral(VARNOCK_VIEWER_PATH), {});
        ASSERT_TRUE(viewer.started()) << viewer.startError().toStdString();
        // Up once it catches the signal: the dialog is being shown.
        EXPECT_TRUE(processEventsUntil([&] { return catches(viewer.pid(), sig); }, 10000));
        runEventLoopFor(200);
        QElapsedTimer timer;
        timer.start();
        viewer.signal(sig);
        EXPECT_EQ(viewer.finish(5000), 0) << viewer.errors().toStdString();
        EXPECT_LT(timer.elapsed(), 2000);
    }
}

}  // namespace
