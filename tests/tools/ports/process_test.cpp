// What varnock-ports lists and varnock-capture --port opens, run as real
// processes against real terminals: a terminal a session holds, the link a
// killed simulator left, and lock files other programs wrote.
#include "tests/driver/foreign_lock.h"
#include "serial/link_owner.h"
#include "serial/port_map.h"
#include "serial/port_probe.h"
#include "tests/driver/pty.h"
#include "tests/driver/sim_child.h"
#include "tests/driver/terminal_session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTemporaryDir>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <vector>

using namespace varnock::driver;

namespace {

// varnock-ports' plain list.
QString listedPorts(int timeoutMs = 20000)
{
    QProcess ports;
    ports.start(QStringLiteral(VARNOCK_PORTS_PATH), {});
    if (!ports.waitForFinished(timeoutMs) || ports.exitCode() != 0)
        return QStringLiteral("varnock-ports failed");
    return QString::fromLocal8Bit(ports.readAllStandardOutput());
}

bool lists(const QString& list, int n, const QString& device)
{
    return list.split(QLatin1Char('\n')).contains(QStringLiteral("COM%1 %2").arg(n).arg(device));
}

bool listsNumber(const QString& list, int n)
{
    return list.contains(QRegularExpression(QStringLiteral("^COM%1 ").arg(n), QRegularExpression::MultilineOption));
}

struct Outcome {
    int status = -1;
    QString errors;
};

// varnock-capture --port COMn, for one frame.
Outcome captureFrom(int n, int timeoutMs = 20000)
{
    QTemporaryDir out;
    QProcess capture;
    capture.start(QStringLiteral(VARNOCK_CAPTURE_PATH),
                  {"--port", QStringLiteral("COM%1").arg(n), "--cols", "4", "--rows", "2", "--frames", "1", "--seconds",
                   "2", "--out", out.path()});
    if (!capture.waitForFinished(timeoutMs))
        return {};
    return {capture.exitStatus() == QProcess::NormalExit ? capture.exitCode() : -1,
            QString::fromLocal8Bit(capture.readAllStandardError())};
}

class PortsProcess : public ::testing::Test {
protected:
    void SetUp() override { QDir(varnock::serial::PortMap::portsFolder()).removeRecursively(); }
    void TearDown() override { QDir(varnock::serial::PortMap::portsFolder()).removeRecursively(); }
};

TEST_F(PortsProcess, ASessionsTerminalIsNoPortWhateverLinksIt)
{
    PseudoTerminal shell, device;
    ASSERT_TRUE(shell.isValid() && device.isValid());
    ASSERT_TRUE(shell.linkAs(4));
    ASSERT_TRUE(device.linkAs(5));
    ASSERT_TRUE(lists(listedPorts(), 4, shell.slavePath())) << "a free terminal is a port";

    const TerminalSession session(shell.slavePath());
    ASSERT_TRUE(session.started());
    const QString list = listedPorts();
    EXPECT_FALSE(listsNumber(list, 4)) << qPrintable(list);
    EXPECT_TRUE(lists(list, 5, device.slavePath())) << qPrintable(list);

    const Outcome capture = captureFrom(4);
    EXPECT_EQ(capture.status, 1);
    EXPECT_EQ(capture.errors, QStringLiteral("varnock-capture: COM4 has no device (varnock-ports lists the ports)\n"));
    // Nor does an open through a map read before the session took the terminal.
    EXPECT_TRUE(varnock::serial::PortMap([] { return QStringList(); }).openPath(4).isEmpty());
}

TEST_F(PortsProcess, AKilledSimulatorsLinkListsNothingOnceItsTerminalNumberIsReused)
{
    const int n = 6;
    const QString folder = varnock::serial::PortMap::portsFolder();
    SimChild sim;
    QString error;
    ASSERT_TRUE(sim.start({"--link", "com6"}, &error)) << qPrintable(error);
    const QString path = sim.path();
    const qint64 pid = sim.pid();
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    sim.stop();  // reaps it

    // What it left: the link, and the record that it was the simulator's.
    EXPECT_EQ(QFileInfo(folder + "/com6").symLinkTarget(), path);
    QFile record(varnock::serial::linkOwnerPath(folder, n));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_EQ(varnock::serial::parseLinkOwner(record.readAll()), (varnock::serial::LinkOwner{pid, path}));

    // Its terminal number goes to the next terminal opened: here another
    // program's, which nobody asked to be COM6.
    std::vector<std::unique_ptr<PseudoTerminal>> opened;
    while (opened.size() < 64 && (opened.empty() || opened.back()->slavePath() != path))
        opened.push_back(std::make_unique<PseudoTerminal>());
    if (opened.back()->slavePath() != path)
        GTEST_SKIP() << "another program took " << path.toStdString() << " first";

    EXPECT_FALSE(listsNumber(listedPorts(), n));
    const Outcome capture = captureFrom(n);
    EXPECT_EQ(capture.status, 1);
    EXPECT_EQ(capture.errors, QStringLiteral("varnock-capture: COM6 has no device (varnock-ports lists the ports)\n"));
    EXPECT_EQ(capture.errors.count(QLatin1Char('\n')), 1);

    // A new simulator takes the name over; its terminal is COM6 again.
    SimChild next;
    ASSERT_TRUE(next.start({"--link", "com6"}, &error)) << qPrintable(error);
    EXPECT_TRUE(lists(listedPorts(), n, next.path()));
    next.stop();
    EXPECT_FALSE(QFileInfo(folder + "/com6").isSymLink());
    EXPECT_FALSE(QFile::exists(varnock::serial::linkOwnerPath(folder, n)));
}

// A process that has ended, its pid not yet reused.
qint64 deadPid()
{
    QProcess done;
    done.start(QStringLiteral("true"), {});
    const qint64 pid = done.waitForStarted(10000) ? done.processId() : 0;
    done.waitForFinished(10000);
    return pid > 0 ? pid : 999999999;
}

TEST_F(PortsProcess, ALockFileIsReadNeverBrokenAndNamedAsQtNamesIt)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isValid());
    ASSERT_TRUE(pty.linkAs(7));
    const QString path = pty.slavePath();

    // QSerialPort's own lock of this terminal is the file the probe reads.
    const QString lock = varnock::serial::lockFilePath(path);
    EXPECT_EQ(QFileInfo(lock).fileName(), "LCK..pts_" + QFileInfo(path).fileName());
    {
        QSerialPort port(path);
        ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << qPrintable(port.errorString());
        EXPECT_TRUE(QFile::exists(lock)) << qPrintable(lock);
        EXPECT_FALSE(listsNumber(listedPorts(), 7));
    }
    ASSERT_FALSE(QFile::exists(lock));

    const qint64 alive = ::getpid();
    const qint64 dead = deadPid();
    const struct {
        const char* what;
        QByteArray content;
        bool held;
    } cases[] = {
        {"QLockFile text, this process", ForeignLock::qtText(alive), true},
        {"HDB text, this process", ForeignLock::hdbText(alive), true},
        {"HDB binary, this process", ForeignLock::hdbBinary(static_cast<qint32>(alive)), true},
        {"HDB text, a process that ended", ForeignLock::hdbText(dead), false},
        {"QLockFile text, a process that ended", ForeignLock::qtText(dead), false},
        {"garbage", QByteArray("not a pid\n"), false},
        {"empty", QByteArray(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ForeignLock held(path, c.content);
        ASSERT_TRUE(held.isValid()) << qPrintable(held.path());
        EXPECT_EQ(lists(listedPorts(), 7, path), !c.held);
        if (c.held) {
            // The recorder refuses it too, rather than let the serial port take it for stale.
            const Outcome capture = captureFrom(7);
            EXPECT_EQ(capture.status, 1) << qPrintable(capture.errors);
            EXPECT_EQ(capture.errors.count(QLatin1Char('\n')), 1) << qPrintable(capture.errors);
        }
        // Whoever wrote it finds it as it was.
        EXPECT_TRUE(held.exists());
        EXPECT_EQ(held.content(), c.content);
    }
}

// A file another user left under a name the probe reads (a lock, a
// simulator's record), of whatever kind; removed again when the test ends.
class PlantedFile {
public:
    enum Kind { Fifo, LinkTo, Text };
    PlantedFile(const QString& path, Kind kind, const QByteArray& what = {}) : m_path(path)
    {
        const QByteArray name = QFile::encodeName(path);
        ::unlink(name.constData());
        if (kind == Fifo)
            m_made = ::mkfifo(name.constData(), 0666) == 0;
        else if (kind == LinkTo)
            m_made = ::symlink(what.constData(), name.constData()) == 0;
        else {
            QFile file(path);
            m_made = file.open(QIODevice::WriteOnly) && file.write(what) == what.size();
        }
        // Not ours: nobody but its owner (and root) may remove it from /run/lock.
        if (m_made && ::lchown(name.constData(), kOtherUser, kOtherUser) != 0)
            m_made = false;
    }
    ~PlantedFile() { ::unlink(QFile::encodeName(m_path).constData()); }
    PlantedFile(const PlantedFile&) = delete;
    PlantedFile& operator=(const PlantedFile&) = delete;
    bool made() const { return m_made; }

    static constexpr uid_t kOtherUser = 65534;

private:
    QString m_path;
    bool m_made = false;
};

TEST_F(PortsProcess, ALockOrRecordThatIsNoSmallFileBlocksNobody)
{
    PseudoTerminal pty, idle;
    ASSERT_TRUE(pty.isValid() && idle.isValid());
    ASSERT_TRUE(pty.linkAs(7));
    const QString lock = varnock::serial::lockFilePath(pty.slavePath());
    ASSERT_FALSE(lock.isEmpty());

    // Each counts as held: it cannot be read as a lock. Before, the listing
    // and the recorder hung in the open of the FIFO or the read of the terminal.
    const struct {
        const char* what;
        PlantedFile::Kind kind;
        QByteArray content;
    } locks[] = {
        {"a FIFO", PlantedFile::Fifo, {}},
        {"a link to an idle terminal", PlantedFile::LinkTo, QFile::encodeName(idle.slavePath())},
        {"a link to /dev/tty", PlantedFile::LinkTo, "/dev/tty"},
        {"a file of 64 KiB", PlantedFile::Text, ForeignLock::hdbText(::getpid()) + QByteArray(64 * 1024, ' ')},
    };
    for (const auto& c : locks) {
        SCOPED_TRACE(c.what);
        const PlantedFile planted(lock, c.kind, c.content);
        ASSERT_TRUE(planted.made()) << qPrintable(lock);
        const QString list = listedPorts(10000);
        EXPECT_NE(list.toStdString(), "varnock-ports failed");
        EXPECT_FALSE(listsNumber(list, 7)) << qPrintable(list);
        const Outcome capture = captureFrom(7, 10000);
        EXPECT_EQ(capture.status, 1) << qPrintable(capture.errors);
        EXPECT_EQ(capture.errors.count(QLatin1Char('\n')), 1) << qPrintable(capture.errors);
    }

    // A simulator's record that is a FIFO is no record: the link is the user's own.
    ASSERT_TRUE(idle.linkAs(8));
    const PlantedFile record(varnock::serial::linkOwnerPath(varnock::serial::PortMap::portsFolder(), 8),
                             PlantedFile::Fifo);
    ASSERT_TRUE(record.made());
    EXPECT_TRUE(lists(listedPorts(10000), 8, idle.slavePath()));
    EXPECT_NE(captureFrom(8, 10000).status, -1);
}

TEST_F(PortsProcess, ALockOfAZombieIsFree)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isValid());
    ASSERT_TRUE(pty.linkAs(7));
    // A child that has ended and is not reaped yet: its pid still answers kill(0).
    const pid_t zombie = ::fork();
    if (zombie == 0)
        ::_exit(0);
    ASSERT_GT(zombie, 0);
    struct Reap {
        pid_t pid;
        ~Reap() { ::waitpid(pid, nullptr, 0); }
    } reap{zombie};
    siginfo_t info = {};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(zombie), &info, WEXITED | WNOWAIT), 0);  // ended, still there
    ASSERT_EQ(::kill(zombie, 0), 0);

    const ForeignLock lock(pty.slavePath(), ForeignLock::hdbText(zombie));
    ASSERT_TRUE(lock.isValid());
    EXPECT_TRUE(lists(listedPorts(), 7, pty.slavePath()));
}

TEST_F(PortsProcess, ALinkToTheCallersTerminalTheConsoleOrPtmxIsNoPort)
{
    for (const char* device : {"/dev/tty", "/dev/console", "/dev/ptmx"}) {
        SCOPED_TRACE(device);
        const QString link = QDir(varnock::serial::PortMap::portsFolder()).filePath(QStringLiteral("com9"));
        QDir().mkpath(varnock::serial::PortMap::portsFolder());
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(QString::fromLatin1(device), link));
        EXPECT_FALSE(listsNumber(listedPorts(), 9));
        const Outcome capture = captureFrom(9);
        EXPECT_EQ(capture.status, 1);
        EXPECT_EQ(capture.errors, QStringLiteral("varnock-capture: COM9 has no device (varnock-ports lists the ports)\n"));
        EXPECT_FALSE(varnock::serial::probeDevice(link));
        QFile::remove(link);
    }
}

// A stale lock (its process is gone) that another user left in the sticky
// lock folder: this user cannot replace it, so the open would fail. The
// port is not listed as free, and the recorder gives the open's own reason.
// Both run as an unprivileged user; the lock and the terminal are set up
// for that.
TEST_F(PortsProcess, AStaleLockThisUserCannotReplaceKeepsThePortOffTheList)
{
    constexpr uid_t kUser = PlantedFile::kOtherUser;
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isValid());
    const QByteArray slave = QFile::encodeName(pty.slavePath());
    ASSERT_EQ(::chown(slave.constData(), kUser, kUser), 0);
    const QString lockPath = varnock::serial::lockFilePath(pty.slavePath());
    QFileInfo folder(QFileInfo(lockPath).absolutePath());
    if (!(QFileInfo(folder.canonicalFilePath()).permissions() & QFile::WriteOther))
        GTEST_SKIP() << "the lock folder " << qPrintable(folder.filePath()) << " is not shared by every user";
    // Root's, here "another user" to the programs.
    const QByteArray stale = ForeignLock::hdbText(deadPid());
    const ForeignLock lock(pty.slavePath(), stale);
    ASSERT_TRUE(lock.isValid());

    // A ports folder that user can read, with COM7 in it.
    QTemporaryDir config;
    ASSERT_TRUE(QDir(config.path()).mkpath(QStringLiteral("varnock/ports")));
    ASSERT_TRUE(QFile::link(pty.slavePath(), config.filePath(QStringLiteral("varnock/ports/com7"))));
    for (const QString& path : {config.path(), config.filePath(QStringLiteral("varnock")),
                                config.filePath(QStringLiteral("varnock/ports"))})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    const auto run = [&](const QString& program, const QStringList& args) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("HOME"), config.path());
        process.setProcessEnvironment(env);
        process.setChildProcessModifier([] {
            if (::setgid(kUser) != 0 || ::setuid(kUser) != 0)
                ::_exit(125);
        });
        process.start(program, args);
        const bool ended = process.waitForFinished(20000);
        return Outcome{ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                       QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError())};
    };

    const Outcome ports = run(QStringLiteral(VARNOCK_PORTS_PATH), {});
    EXPECT_EQ(ports.status, 0) << qPrintable(ports.errors);
    EXPECT_FALSE(listsNumber(ports.errors, 7)) << qPrintable(ports.errors);
    QTemporaryDir out;
    ASSERT_EQ(::chmod(QFile::encodeName(out.path()).constData(), 0777), 0);
    const Outcome capture =
        run(QStringLiteral(VARNOCK_CAPTURE_PATH), {"--device", pty.slavePath(), "--cols", "4", "--rows", "2",
                                                   "--frames", "1", "--seconds", "2", "--out", out.path()});
    EXPECT_EQ(capture.status, 1) << qPrintable(capture.errors);
    EXPECT_TRUE(capture.errors.startsWith(QStringLiteral("varnock-capture: cannot open ") + pty.slavePath()))
        << qPrintable(capture.errors);
    EXPECT_EQ(capture.errors.count(QLatin1Char('\n')), 1) << qPrintable(capture.errors);
    // Root may replace it: for root the port is free.
    EXPECT_TRUE(varnock::serial::probeDevice(pty.slavePath()));
    EXPECT_EQ(lock.content(), stale);
}

}  // namespace
