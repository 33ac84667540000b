// varnock-sim run as the real executable: what it prints, what a reader of
// its terminal gets, its link in the ports folder, its pace, its behaviour
// with a reader that stopped, and its refusals.
#include "tests/driver/child_process.h"
#include "serial/link_owner.h"
#include "serial/port_map.h"
#include "tests/driver/pty.h"
#include "tests/driver/sim_child.h"
#include "tools/sim/frames.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

using namespace varnock::driver;

namespace varnock::sim {
namespace {

using Bytes = std::vector<uint8_t>;

// The simulator as a child process; killed if a test leaves it running.
class Sim : public ChildProcess {
public:
    // The base class starts the program with these arguments. The check is an EXPECT because the
    // ASSERT macros return from the function, which a constructor does not allow.
    explicit Sim(const QStringList& args) : ChildProcess(SimChild::program(), args)
    {
        EXPECT_TRUE(started()) << startError().toStdString();
    }
    // The first line of stdout: the path to read from.
    QString path() { return firstLine(); }
};

// Owns one descriptor and closes it at the end of the scope. Copying is deleted because two owners
// would close the same number twice, the second time perhaps hitting a descriptor opened in
// between. A negative value, from a failed open, is held but not closed.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

int openReader(const QString& path)
{
    // Non-blocking, so that a read cannot hang a test. O_NOCTTY keeps the terminal from becoming
    // the test's controlling terminal, and O_CLOEXEC keeps children started later from inheriting
    // the reader. A failed open gives -1, which the callers check where it matters.
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// Reads what arrives on fd until done() holds or the time is up.
template <typename Done>
Bytes readUntil(int fd, int timeoutMs, Done done)
{
    Bytes got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is checked before each read, so one that holds for no bytes returns at once.
    // The result can be longer than asked for, since a read takes up to 4096 bytes; callers that
    // need an exact end compare the whole result.
    while (!done(got) && std::chrono::steady_clock::now() < end) {
        // The short wait of 20 ms lets the loop look at the clock again while nothing arrives. A
        // timeout and an interrupted poll are treated alike: try again.
        pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        uint8_t buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            got.insert(got.end(), buffer, buffer + n);
        else if (n == 0 || errno != EAGAIN)
            break;  // the writer went away
    }
    return got;
}

Bytes readFor(int fd, int ms)
{
    // The condition never holds, so this reads for the full time unless the writer goes away. The
    // tests use it to drain a terminal, to measure a rate and to show that nothing more comes.
    return readUntil(fd, ms, [](const Bytes&) { return false; });
}

// CPU time (user + system) a process has used, from /proc/<pid>/stat.
std::chrono::milliseconds cpuTime(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A process that is gone has no such file; -1 marks that, and the caller checks for it.
    if (!stat.open(QIODevice::ReadOnly))
        return std::chrono::milliseconds(-1);
    const QByteArray line = stat.readAll();
    // Fields after the command name, which ends with the last ')': state is field 3, utime 14, stime 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const long ticks = sysconf(_SC_CLK_TCK);
    // The list starts at field 3, so field 14 is at index 11 and field 15 at index 12. Cutting
    // after the last ')' matters because a command name may itself contain blanks or brackets,
    // which would shift a plain split.
    const qint64 used = fields.value(11).toLongLong() + fields.value(12).toLongLong();
    // The kernel counts in clock ticks; at 100 a second, 25 ticks make 250 ms.
    return std::chrono::milliseconds(used * 1000 / ticks);
}

// Builds the byte stream for frames 0 to count - 1 with the same functions that the frame tests
// check on their own. What the process tests add is the way through the terminal: nothing lost,
// repeated or changed.
Bytes expectedFrames(Pattern pattern, int cols, int rows, Protocol protocol, uint8_t flag, int count)
{
    Bytes all;
    for (int i = 0; i < count; ++i) {
        const Bytes frame = encodeFrame(patternPixels(pattern, cols, rows, static_cast<uint64_t>(i)), {cols, rows, protocol, flag});
        all.insert(all.end(), frame.begin(), frame.end());
    }
    return all;
}

QString linkPath(int n)
{
    // The link name is in lower case, even when the option was written as COM7.
    return varnock::serial::PortMap::portsFolder() + QStringLiteral("/com%1").arg(n);
}

TEST(SimProcess, ReaderOfItsTerminalGetsExactlyTheFrames)
{
    struct Case {
        QStringList args;
        Bytes expected;
    };
    // The streams are short: 2 * (8 + 1) * 4 = 72 bytes, 3 * 16 * 2 = 96 and 2 * (8 + 1) * 2 = 36.
    // The expected bytes cover unpaced sending, a moving pattern whose frames differ, and pacing
    // with a gap between frames.
    const Case cases[] = {
        {{"--frames", "2", "--max", "--cols", "8", "--rows", "4", "--protocol", "custom"},
         expectedFrames(Pattern::Gradient, 8, 4, Protocol::Custom, 255, 2)},
        {{"--frames", "3", "--max", "--cols", "16", "--rows", "2", "--pattern", "moving", "--flag", "0"},
         expectedFrames(Pattern::Moving, 16, 2, Protocol::Default, 0, 3)},
        // Paced, and a flag equal to a pixel value of the gradient: that pixel goes out as 35.
        {{"--frames", "2", "--baud", "115200", "--cols", "8", "--rows", "2", "--protocol", "custom", "--flag",
          "36", "--gap", "50"},
         expectedFrames(Pattern::Gradient, 8, 2, Protocol::Custom, 36, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        Sim sim(c.args);
        // Waiting for the path comes first: until the line is printed there is no terminal name to
        // open.
        const QString path = sim.path();
        ASSERT_TRUE(path.startsWith(QStringLiteral("/dev/pts/"))) << path.toStdString();
        Fd reader(openReader(path));
        ASSERT_GE(reader.get(), 0);
        // Stops as soon as enough bytes are there; the comparison after it also catches surplus
        // bytes that came with the last read.
        const Bytes got = readUntil(reader.get(), 10000, [&](const Bytes& b) { return b.size() >= c.expected.size(); });
        EXPECT_EQ(got, c.expected);
        // Nothing more comes; with every byte taken it ends soon and says nothing.
        EXPECT_TRUE(readFor(reader.get(), 300).empty());
        EXPECT_EQ(sim.finish(), 0);
        EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().toStdString();
    }
}

TEST(SimProcess, LinkInThePortsFolderLastsAsLongAsTheSimulator)
{
    struct Case {
        const char* name;
        QStringList args;
        int stopSignal;  // 0: let it end after its frames
    };
    const Case cases[] = {
        {"SIGTERM", {"--link", "com3"}, SIGTERM},
        {"SIGINT", {"--link", "com3", "--max"}, SIGINT},
        {"SIGHUP", {"--link", "COM7", "--max"}, SIGHUP},
        {"after its frames", {"--link", "com3", "--frames", "1", "--cols", "4", "--rows", "2", "--max"}, 0},
    };
    // A leftover of a simulator that was killed is replaced.
    QDir().mkpath(varnock::serial::PortMap::portsFolder());
    // The target does not exist, so the link dangles and the simulator has to replace it rather
    // than fail on the taken name.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/nonexistent-varnock"), linkPath(3)));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = c.args.contains(QStringLiteral("COM7")) ? 7 : 3;
        Sim sim(c.args);
        const QString path = sim.path();
        ASSERT_FALSE(path.isEmpty());
        const QFileInfo link(linkPath(n));
        EXPECT_TRUE(link.isSymLink());
        EXPECT_EQ(link.symLinkTarget(), path);
        // The viewer's own port map sees the terminal as COMn.
        const varnock::serial::PortMap map([] { return QStringList(); });
        // The port map is given an empty list of system devices, so this path can only have come
        // from the link in the folder.
        EXPECT_EQ(map.devicePath(n), path);

        Fd reader(openReader(path));
        if (c.stopSignal == 0) {
            // Reading takes the frame out of the terminal, so that the simulator can end by
            // itself.
            readFor(reader.get(), 200);
        } else {
            readFor(reader.get(), 200);
            sim.signal(c.stopSignal);
        }
        EXPECT_EQ(sim.finish(), 0);
        // Asks for the link itself and not for the file it points to. The terminal is gone by now,
        // so a link left behind would dangle, and an existence check that follows links would miss
        // it.
        EXPECT_FALSE(QFileInfo(linkPath(n)).isSymLink()) << "link removed at the end";
        EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().toStdString();
    }
}

TEST(SimProcess, ASignalNobodyHandlesStillTakesTheLinkAlong)
{
    const QString folder = varnock::serial::PortMap::portsFolder();
    // By default each of these signals ends the process on the spot. The link and its record must
    // go all the same.
    for (const int sig : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) {
        SCOPED_TRACE(strsignal(sig));
        Sim sim({"--link", "com8", "--max"});
        const QString path = sim.path();
        // The printed path also serves as the sign that the simulator is ready: the link is
        // expected to be there by then.
        ASSERT_EQ(QFileInfo(linkPath(8)).symLinkTarget(), path);
        QFile record(varnock::serial::linkOwnerPath(folder, 8));
        ASSERT_TRUE(record.open(QIODevice::ReadOnly));
        // The record next to the link names the process as well as the terminal, which is what
        // tells one simulator's link from another's.
        EXPECT_EQ(varnock::serial::parseLinkOwner(record.readAll()), (varnock::serial::LinkOwner{sim.pid(), path}));
        record.close();
        sim.signal(sig);
        // The exit status is left unchecked here, since just the cleanup counts.
        sim.finish();
        EXPECT_FALSE(sim.running());
        EXPECT_FALSE(QFileInfo(linkPath(8)).isSymLink()) << "link removed";
        EXPECT_FALSE(QFile::exists(varnock::serial::linkOwnerPath(folder, 8))) << "record removed";
    }
}

TEST(SimProcess, KilledOutrightItLeavesARecordNamingItsDeadPid)
{
    Sim sim({"--link", "com9", "--max"});
    const QString path = sim.path();
    // Read while the process is running, because the record is compared with it after the end.
    const qint64 pid = sim.pid();
    // SIGKILL cannot be caught, so no cleanup runs and both link and record stay behind.
    // leftByDeadSimulator has to recognise that state.
    sim.signal(SIGKILL);
    sim.finish();
    EXPECT_EQ(QFileInfo(linkPath(9)).symLinkTarget(), path);
    EXPECT_TRUE(varnock::serial::leftByDeadSimulator(varnock::serial::PortMap::portsFolder(), 9));
    QFile record(varnock::serial::linkOwnerPath(varnock::serial::PortMap::portsFolder(), 9));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_EQ(varnock::serial::parseLinkOwner(record.readAll()), (varnock::serial::LinkOwner{pid, path}));
    // Nobody else removes these leftovers, so the test does, to leave com9 free.
    QFile::remove(linkPath(9));
    QFile::remove(record.fileName());
}

TEST(SimProcess, AnOlderSimulatorLeavesTheNameANewerOneTookOver)
{
    Sim older({"--link", "com10", "--max"});
    ASSERT_FALSE(older.path().isEmpty());
    // Takes over com10 while the older simulator still runs. From here on the name belongs to this
    // process, and the older one must not remove it when it ends.
    Sim newer({"--link", "com10", "--max"});
    const QString newerPath = newer.path();
    const QByteArray newerRecord = varnock::serial::linkOwnerText({newer.pid(), newerPath});
    // Gives an empty array when there is no record, which is how the end of the test sees that it
    // was removed.
    const auto recordNow = [] {
        QFile record(varnock::serial::linkOwnerPath(varnock::serial::PortMap::portsFolder(), 10));
        return record.open(QIODevice::ReadOnly) ? record.readAll() : QByteArray();
    };
    // A name taken over on a terminal of the same number: the target alone
    // cannot tell, the record does.
    for (const int sig : {SIGTERM, SIGUSR1}) {
        SCOPED_TRACE(strsignal(sig));
        Sim again({"--link", "com10", "--max"});
        const QString againPath = again.path();
        ASSERT_EQ(QFileInfo(linkPath(10)).symLinkTarget(), againPath);
        // Pairs the newer simulator's pid with this simulator's own terminal. The link target
        // still matches, so a cleanup that compared targets alone would remove a name it no longer
        // owns.
        const QByteArray takenOver = varnock::serial::linkOwnerText({newer.pid(), againPath});
        QFile record(varnock::serial::linkOwnerPath(varnock::serial::PortMap::portsFolder(), 10));
        ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
        record.write(takenOver);
        // Closed before the signal, so that the simulator finds the full record when it cleans up.
        record.close();
        again.signal(sig);
        again.finish();
        // Both link and record must survive, on the orderly end by SIGTERM as on the abrupt one by
        // SIGUSR1.
        EXPECT_EQ(QFileInfo(linkPath(10)).symLinkTarget(), againPath);
        EXPECT_EQ(recordNow(), takenOver);
    }
    // The newer simulator's own link and record back in place.
    ASSERT_TRUE(QFile::remove(linkPath(10)));
    // QFile::link does not replace an existing name, hence the removal before it.
    ASSERT_TRUE(QFile::link(newerPath, linkPath(10)));
    {
        // The inner scope closes the file, so the record is written out before the older simulator
        // is stopped.
        QFile record(varnock::serial::linkOwnerPath(varnock::serial::PortMap::portsFolder(), 10));
        ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
        record.write(newerRecord);
    }
    // The older one ends first and must leave the name alone; then the newer one ends and takes
    // its own link and record along.
    older.signal(SIGTERM);
    EXPECT_EQ(older.finish(), 0);
    EXPECT_EQ(QFileInfo(linkPath(10)).symLinkTarget(), newerPath);
    EXPECT_EQ(recordNow(), newerRecord);
    newer.signal(SIGTERM);
    EXPECT_EQ(newer.finish(), 0);
    EXPECT_FALSE(QFileInfo(linkPath(10)).isSymLink());
    EXPECT_TRUE(recordNow().isEmpty());
}

TEST(SimProcess, PacesTheBytesLikeThe8N1Line)
{
    // In 8N1 a byte takes ten bits on the line: start, eight data bits and stop. 9600 baud is thus
    // 960 bytes a second.
    Sim sim({"--baud", "9600"});
    const QString path = sim.path();
    Fd reader(openReader(path));
    ASSERT_GE(reader.get(), 0);
    // What queued up before the reader came goes first; then two seconds of the line.
    readFor(reader.get(), 300);
    const auto start = std::chrono::steady_clock::now();
    const Bytes got = readFor(reader.get(), 2000);
    // The measured time is used instead of the nominal 2 s, so a late wake-up does not count as a
    // wrong rate. Over exactly 2 s, 1920 bytes are expected, give or take 192.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double expected = 960.0 * seconds;
    RecordProperty("bytes_in_window", static_cast<int>(got.size()));
    EXPECT_NEAR(static_cast<double>(got.size()), expected, expected * 0.10)
        << got.size() << " bytes in " << seconds << " s";
    sim.signal(SIGTERM);
    EXPECT_EQ(sim.finish(), 0);
}

TEST(SimProcess, StoppedReaderNeitherSpinsNorBlocksTheEnd)
{
    // Both modes fill the terminal quickly: one sends without pacing, the other at 400000 bytes a
    // second.
    for (const QStringList& args : {QStringList{"--max"}, QStringList{"--baud", "4000000"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        Sim sim(args);
        const QString path = sim.path();
        // A reader that opened the port and stopped reading.
        Fd reader(openReader(path));
        ASSERT_GE(reader.get(), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the terminal fills up
        // Taken after the terminal has filled, so that the start of the program and its first
        // writes are left out of the measurement.
        const auto before = cpuTime(sim.pid());
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const auto used = cpuTime(sim.pid()) - before;
        RecordProperty("cpu_ms_in_2s", static_cast<int>(used.count()));
        EXPECT_GE(before.count(), 0);
        // 200 ms in 2 s is a tenth of one core. A loop that kept retrying a full terminal would
        // use close to all of it.
        EXPECT_LT(used.count(), 200) << "CPU time over 2 s: " << used.count() << " ms";
        EXPECT_TRUE(sim.running());
        sim.signal(SIGTERM);
        // The signal has to end the process although its output can still not be written.
        EXPECT_EQ(sim.finish(5000), 0);
    }
}

TEST(SimProcess, WritesToAnExistingDeviceAtItsRate)
{
    // A pseudo-terminal stands in for the adapter: the simulator opens its
    // device side, this test reads the other.
    PseudoTerminal line;
    ASSERT_TRUE(line.isValid());
    // No frame count is given, so the simulator goes on sending until it is stopped; 192000 has no
    // speed constant of its own in termios.
    Sim sim({"--device", line.slavePath(), "--baud", "192000", "--cols", "8", "--rows", "4", "--protocol", "custom",
             "--flag", "7"});
    EXPECT_EQ(sim.path(), line.slavePath());
    const Bytes expected = expectedFrames(Pattern::Gradient, 8, 4, Protocol::Custom, 7, 3);
    const Bytes got =
        readUntil(line.masterFd(), 10000, [&](const Bytes& b) { return b.size() >= expected.size(); });
    ASSERT_GE(got.size(), expected.size());
    // Compares the first three frames, 3 * 36 = 108 bytes, and ignores what followed them. A start
    // in the middle of a frame would fail here.
    EXPECT_EQ(Bytes(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);

    EXPECT_EQ(line.lineSpeed(), 192000);
    const termios t = line.lineAttributes();
    // The line must be 8N1 without flow control, and raw. Output processing could turn a pixel of
    // value 10 into two bytes, and XON/XOFF would treat the values 17 and 19 as control
    // characters.
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL), 0u);

    sim.signal(SIGTERM);
    EXPECT_EQ(sim.finish(), 0);
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().toStdString();
}

TEST(SimProcess, ProbesOfThePortDoNotHangItUp)
{
    Sim sim({"--max", "--cols", "8", "--rows", "4"});
    const QString path = sim.path();
    // The viewer's probe opens the port and closes it at once, again and again.
    for (int i = 0; i < 5; ++i) {
        // Closes at the end of each round, so for a moment the terminal has no reader at all. The
        // simulator must not take that for the end of its output.
        Fd probe(openReader(path));
        ASSERT_GE(probe.get(), 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(sim.running());
    Fd reader(openReader(path));
    // 64 bytes are two whole frames of 8 x 4, enough to show that sending goes on after the
    // probes.
    const Bytes got = readUntil(reader.get(), 5000, [](const Bytes& b) { return b.size() >= 64; });
    EXPECT_GE(got.size(), 64u);
    sim.signal(SIGTERM);
    EXPECT_EQ(sim.finish(), 0);
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().toStdString();
}

QString writeFile(const QString& path, const Bytes& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

TEST(SimProcess, ReplaySendsTheFileAsItIs)
{
    Bytes recording;
    // 7 is odd, so each run of 256 bytes holds all byte values, control characters included. The i
    // / 256 term shifts each run by one: byte 0 is 0 and byte 256 is 1. A block lost or repeated
    // at a multiple of 256 therefore shows.
    for (int i = 0; i < 70000; ++i)
        recording.push_back(static_cast<uint8_t>(i * 7 + i / 256));
    const QString path = writeFile(QDir::home().filePath(QStringLiteral("rec.bin")), recording);

    {
        SCOPED_TRACE("once, at --max");
        Sim sim({"--replay", path, "--max"});
        Fd reader(openReader(sim.path()));
        ASSERT_GE(reader.get(), 0);
        const Bytes got = readUntil(reader.get(), 10000, [&](const Bytes& b) { return b.size() >= recording.size(); });
        EXPECT_EQ(got, recording);
        EXPECT_TRUE(readFor(reader.get(), 300).empty());
        EXPECT_EQ(sim.finish(), 0);
        EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().toStdString();
    }
    {
        SCOPED_TRACE("looping");
        Sim sim({"--replay", path, "--max", "--loop"});
        Fd reader(openReader(sim.path()));
        // Two and a half rounds, 175000 bytes, cross the seam between end and start twice.
        const std::size_t want = recording.size() * 5 / 2;
        const Bytes got = readUntil(reader.get(), 10000, [&](const Bytes& b) { return b.size() >= want; });
        ASSERT_GE(got.size(), want);
        // The modulo starts the recording over: byte 70000 has to equal byte 0, with nothing added
        // or dropped at the seam.
        for (std::size_t i = 0; i < want; ++i)
            ASSERT_EQ(got[i], recording[i % recording.size()]) << "byte " << i;
        EXPECT_TRUE(sim.running());
        sim.signal(SIGTERM);
        EXPECT_EQ(sim.finish(), 0);
    }
    {
        SCOPED_TRACE("paced at 9600 baud: 960 bytes a second");
        Sim sim({"--replay", path, "--baud", "9600"});
        Fd reader(openReader(sim.path()));
        const Bytes got = readFor(reader.get(), 1000);
        // Wide bounds around the nominal 960 bytes, as start-up and queued output move the count.
        // At this rate the whole file would take over a minute, so the simulator is still sending
        // when it is stopped.
        EXPECT_GT(got.size(), 500u);
        EXPECT_LT(got.size(), 2000u);
        EXPECT_EQ(got, Bytes(recording.begin(), recording.begin() + static_cast<std::ptrdiff_t>(got.size())));
        sim.signal(SIGTERM);
        EXPECT_EQ(sim.finish(), 0);
    }
}

TEST(SimProcess, ReplayOfAFileThatIsNotThere)
{
    const QString empty = writeFile(QDir::home().filePath(QStringLiteral("empty.bin")), {});
    // An empty recording is fine when sent once: nothing arrives and the exit code is 0. Looped,
    // it could never send anything, so it is refused like an unreadable file, with code 1.
    const struct {
        QStringList args;
        int exitCode;
        QString message;
    } cases[] = {
        {{"--replay", "/nonexistent/rec.bin"}, 1,
         QStringLiteral("varnock-sim: cannot read the recording /nonexistent/rec.bin: No such file or directory")},
        {{"--replay", empty, "--loop"}, 1,
         QStringLiteral("varnock-sim: the recording %1 is empty: nothing to loop").arg(empty)},
        {{"--replay", empty}, 0, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        Sim sim(c.args);
        // The refused cases never get as far as a terminal to read from.
        if (c.exitCode == 0) {
            Fd reader(openReader(sim.path()));
            EXPECT_TRUE(readFor(reader.get(), 300).empty());
        }
        EXPECT_EQ(sim.finish(), c.exitCode);
        // Compares the whole message and not a part; for the good case this means that nothing was
        // printed as an error.
        EXPECT_EQ(sim.errors().trimmed(), c.message);
    }
}

// A FIFO without a writer keeps open() waiting, a pipe or a device read()
// for ever, with the stop signals blocked: such a source is refused at once.
TEST(SimProcess, ReplayOfAFifoAPipeOrADeviceIsRefusedAtOnce)
{
    const QString fifo = QDir::home().filePath(QStringLiteral("rec.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // QProcess gives the child a pipe as standard input.
    for (const QString& source : {fifo, QStringLiteral("/dev/stdin"), QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(source.toStdString());
        Sim sim({"--replay", source, "--max"});
        // The time limit turns a hang into a failed check. The block below then stops the process,
        // so that one stuck source does not hold up the others.
        int status = sim.finish(3000);
        if (sim.running()) {
            sim.signal(SIGTERM);  // what a user would try first
            status = sim.finish(3000);
            ADD_FAILURE() << "still running 3 s after its start";
        }
        // Code 2 puts a source of the wrong kind with the bad options; a recording that cannot be
        // read gives 1.
        EXPECT_EQ(status, 2);
        EXPECT_EQ(sim.errors().trimmed(),
                  QStringLiteral("varnock-sim: the recording %1 is not a regular file: a FIFO, a pipe or a device "
                                 "is not replayed")
                      .arg(source));
    }
}

TEST(SimProcess, RefusesBadOptionsAndFailuresWithAMessage)
{
    struct Case {
        QStringList args;
        int exitCode;
        const char* message;
    };
    // Exit code 2 stands for a command line that is refused, 1 for a picture or device that cannot
    // be used. /dev/null can be opened but is not a terminal, so it has no line settings to make.
    const Case cases[] = {
        {{"--cols", "0"}, 2, "--cols wants a whole number from 1 to 65535"},
        {{"--bogus"}, 2, "unknown option \"--bogus\""},
        {{"--baud"}, 2, "--baud wants a value"},
        {{"--pattern", "bars", "--image", "x.png"}, 2, "exclude each other"},
        {{"--image", "/nonexistent/picture.png"}, 1, "cannot read the picture /nonexistent/picture.png"},
        {{"--device", "/nonexistent/ttyUSB9"}, 1, "cannot use the device /nonexistent/ttyUSB9"},
        {{"--device", "/dev/null"}, 1, "cannot use the device /dev/null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        Sim sim(c.args);
        EXPECT_EQ(sim.finish(), c.exitCode);
        const QString errors = sim.errors();
        EXPECT_TRUE(errors.startsWith(QStringLiteral("varnock-sim: "))) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QString::fromUtf8(c.message))) << errors.toStdString();
        // Standard output must stay empty on failure, because its first line is where a caller
        // looks for the path to read from.
        EXPECT_TRUE(sim.output().isEmpty());
    }

    // Help and version are asked for, not errors: their text goes to standard output, and the exit
    // code is 0.
    Sim help({"--help"});
    EXPECT_EQ(help.finish(), 0);
    EXPECT_TRUE(help.output().startsWith(QStringLiteral("Usage: varnock-sim")));
    EXPECT_TRUE(help.errors().isEmpty());

    Sim version({"--version"});
    EXPECT_EQ(version.finish(), 0);
    EXPECT_EQ(version.output(), QStringLiteral("varnock-sim (Varnock) 1.0.0.1\n"));
    EXPECT_TRUE(version.errors().isEmpty());
}

}  // namespace
}  // namespace varnock::sim
