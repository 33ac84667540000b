// varnock-ports run under strace: only the plain list opens devices (as the
// viewer's list does once at its start); --adapters and --free-link tell
// what they say from names and permissions, since opening a UART raises DTR
// and resets boards that wire DTR to their reset.
#include "tests/driver/child_process.h"
#include "serial/port_map.h"
#include "tests/driver/sim_child.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace varnock::driver;

namespace {

struct Traced {
    int exitCode = -1;
    QString output;
    QStringList opened;  // device files among the paths it opened, in order
};

// Runs varnock-ports with args under strace; devices are the files besides
// /dev/pts/* and /dev/tty* that count as devices.
Traced traced(const QStringList& args, const QStringList& devices, const QString& traceFile)
{
    // LeakSanitizer cannot run under a tracer; in a sanitizer build the
    // traced program keeps the rest of its checks.
    QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS");
    sanitizer += QStringLiteral("%1detect_leaks=0").arg(sanitizer.isEmpty() ? "" : ":");
    ChildProcess ports(QStringLiteral("strace"),
                       QStringList{"-f", "-qq", "-e", "trace=openat", "-o", traceFile, "-E",
                                   QStringLiteral("ASAN_OPTIONS=") + sanitizer, QStringLiteral(VARNOCK_PORTS_PATH)}
                           + args);
    Traced result;
    result.exitCode = ports.finish();
    result.output = ports.output();
    QFile trace(traceFile);
    if (!trace.open(QIODevice::ReadOnly))
        return result;
    const QRegularExpression open(QStringLiteral("openat\\([^,]*, \"([^\"]*)\""));
    for (const QString& line : QString::fromLocal8Bit(trace.readAll()).split('\n')) {
        const QString path = open.match(line).captured(1);
        if (path.startsWith(QLatin1String("/dev/pts/")) || path.startsWith(QLatin1String("/dev/tty"))
            || devices.contains(path))
            result.opened << path;
    }
    return result;
}

TEST(PortsProcess, OnlyThePlainListOpensDevices)
{
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        GTEST_SKIP() << "strace is not installed: what the program opens cannot be seen";

    // An adapter (a file named like one) as COM2, the simulator's terminal as COM3.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString adapter = QDir(dir.path()).canonicalPath() + QStringLiteral("/ttyUSB7");
    QFile file(adapter);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QDir().mkpath(varnock::serial::PortMap::portsFolder()));
    ASSERT_TRUE(QFile::link(adapter, varnock::serial::PortMap::portsFolder() + QStringLiteral("/com2")));
    SimChild sim;
    QString error;
    ASSERT_TRUE(sim.start({"--link", "com3"}, &error)) << error.toStdString();
    const QString terminal = sim.path();
    ASSERT_TRUE(terminal.startsWith(QLatin1String("/dev/pts/"))) << terminal.toStdString();

    const QString trace = dir.filePath(QStringLiteral("trace"));
    // The plain list probes every port: the check below sees a device opened.
    // The file named like an adapter is no terminal, so the probe leaves it out
    // without opening it.
    const Traced list = traced({}, {adapter}, trace);
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_TRUE(list.output.contains(QStringLiteral("COM3 %1\n").arg(terminal))) << list.output.toStdString();
    EXPECT_FALSE(list.output.contains(QStringLiteral("COM2 "))) << list.output.toStdString();
    EXPECT_TRUE(list.opened.contains(terminal)) << list.opened.join(' ').toStdString();

    const struct {
        QStringList args;
        QString output;
    } cases[] = {
        {{"--adapters"}, QStringLiteral("COM2 %1\n").arg(adapter)},
        {{"--free-link"}, QStringLiteral("com1\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Traced run = traced(c.args, {adapter}, trace);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, c.output);
        EXPECT_TRUE(run.opened.isEmpty()) << "opened " << run.opened.join(' ').toStdString();
    }
    sim.stop();
}

}  // namespace
