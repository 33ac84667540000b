// The small rules that keep the port list to real, free ports: lock files
// read in every form other programs write, the controlling terminal in a
// /proc stat line, and the record a simulator leaves beside its link.
#include "serial/link_owner.h"
#include "serial/lock_file.h"
#include "serial/session_terminal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstring>
#include <optional>

namespace {

// Packs a pid as the four raw bytes of a qint32 in the machine's own byte order, the form a binary
// lock file has. memcpy rather than number formatting keeps the zero bytes: 7 comes out as one
// byte of 7 and three zero bytes.
QByteArray binary(qint32 pid)
{
    QByteArray bytes(sizeof pid, '\0');
    std::memcpy(bytes.data(), &pid, sizeof pid);
    return bytes;
}

// A pid of zero or below, an unreadable number and an empty file all give nullopt, so a caller
// never sees a pid it can't ask the system about. The hard rows are those of exactly four bytes,
// where text and binary have the same length. "123\n" has to be read as 123, though as a
// little-endian integer its bytes would be 171127345.
TEST(LockHolderPid, Table)
{
    const struct {
        const char* what;
        QByteArray content;
        std::optional<qint64> pid;
    } cases[] = {
        {"QLockFile text", "4242\nvarnock\nhost\n", 4242},
        {"QLockFile text with a machine id line", "17\napp\nhost\nabcdef\n", 17},
        {"HDB text", "      4242\n", 4242},
        {"HDB text of a large pid", "   4194303\n", 4194303},
        {"HDB binary", binary(4242), 4242},
        {"HDB binary of a small pid", binary(7), 7},
        {"a pid without newline", "4242", 4242},
        {"text of four characters", "123\n", 123},
        {"empty", "", std::nullopt},
        {"only a newline", "\n", std::nullopt},
        {"garbage", "hello\nworld\n", std::nullopt},
        {"binary garbage", QByteArray("\xff\x00\x01", 3), std::nullopt},
        {"negative text", "     -4242\n", std::nullopt},
        {"negative binary", binary(-5), std::nullopt},
        {"zero", "         0\n", std::nullopt},
        {"a number with trailing letters", "42abc\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(varnock::serial::lockHolderPid(c.content), c.pid) << c.what;
}

// A leading "/dev/" is dropped and each slash left becomes an underscore, so /dev/pts/3 gives
// pts_3. A path outside /dev/ keeps its first slash as an underscore. The row for /devices/ttyS0
// fails if the prefix is compared without its closing slash.
TEST(LockFileName, AsQtNamesItForEveryPath)
{
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/dev/ttyS0", "LCK..ttyS0"},
        {"/dev/ttyUSB12", "LCK..ttyUSB12"},
        {"/dev/pts/3", "LCK..pts_3"},
        {"/dev/serial/by-id/usb-X-if00", "LCK..serial_by-id_usb-X-if00"},
        {"/home/u/.config/varnock/ports/com4", "LCK.._home_u_.config_varnock_ports_com4"},
        {"/devices/ttyS0", "LCK.._devices_ttyS0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(varnock::serial::lockFileName(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
}

// The terminal is the fifth field after the name, packed by the kernel, and the expected value
// holds major in the upper 32 bits and minor in the lower. 34819 is 136 * 256 + 3, which gives
// major 136, minor 3. The name may itself hold a parenthesis, so the fields are counted from the
// last closing one. A field of 0 is a valid answer, no terminal, and differs from nullopt, a line
// that can't be read.
TEST(ControllingTerminalOfStat, Table)
{
    constexpr quint64 pts3 = quint64(136) << 32 | 3;
    constexpr quint64 pts300 = quint64(137) << 32 | 44;   // minor 300 spreads over two majors
    constexpr quint64 bigMinor = quint64(4) << 32 | 0x1234;  // minor bits above 7 go to bits 20 and up
    const struct {
        const char* what;
        QByteArray line;
        std::optional<quint64> tty;
    } cases[] = {
        {"a shell on pts/3", "1234 (bash) S 1200 1234 1234 34819 1234 4194560 0 0", pts3},
        {"no terminal", "1 (systemd) S 0 1 1 0 -1 4194560", 0},
        {"a name with spaces and parentheses", "77 (a b) c) R 1 77 77 34819 77", pts3},
        {"pts/300", "9 (x) S 1 9 9 35116 9", pts300},
        {"a minor above 255", "9 (x) S 1 9 9 " + QByteArray::number((0x12 << 20) | (4 << 8) | 0x34) + " 9", bigMinor},
        {"cut short", "9 (x) S 1 9", std::nullopt},
        {"no name", "9 x S 1 9 9 34819", std::nullopt},
        {"empty", "", std::nullopt},
        {"not a number", "9 (x) S 1 9 9 tty 9", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(varnock::serial::controllingTerminalOfStat(c.line), c.tty) << c.what;
}

// Whatever linkOwnerText writes, parseLinkOwner must read back as an equal record. A text without
// a target line, or whose pid isn't a number above zero, is no record at all.
TEST(LinkOwner, RecordReadsBackAndRejectsWhatIsNone)
{
    const varnock::serial::LinkOwner owner{4242, QStringLiteral("/dev/pts/7")};
    EXPECT_EQ(varnock::serial::parseLinkOwner(varnock::serial::linkOwnerText(owner)), owner);
    for (const QByteArray& text : {QByteArray(), QByteArray("4242\n"), QByteArray("x\n/dev/pts/7\n"),
                                  QByteArray("0\n/dev/pts/7\n"), QByteArray("-3\n/dev/pts/7\n")})
        EXPECT_FALSE(varnock::serial::parseLinkOwner(text).has_value()) << text.toStdString();
}

// A link counts as a leftover when three things hold together: a record lies beside it, the record
// names the link's present target, and the recorded process is dead. Each of the other rows breaks
// one of them. The test's own pid serves as the process that is surely alive.
TEST(LinkOwner, OnlyARecordedLinkOfADeadProcessIsALeftover)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    const qint64 gone = 999999999;  // beyond any pid the system hands out
    const struct {
        const char* what;
        QString target;
        std::optional<varnock::serial::LinkOwner> record;
        bool leftover;
    } cases[] = {
        {"no record: the user's own link", "/dev/ttyUSB9", std::nullopt, false},
        {"a dead simulator's", "/dev/pts/41", varnock::serial::LinkOwner{gone, "/dev/pts/41"}, true},
        {"a live simulator's", "/dev/pts/41", varnock::serial::LinkOwner{::getpid(), "/dev/pts/41"}, false},
        {"a record of another target: the link was made anew", "/dev/ttyUSB9",
         varnock::serial::LinkOwner{gone, "/dev/pts/41"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files of the row before go first. QFile::link fails when the name is taken, and a
        // stale record would turn the row without one into another case.
        QFile::remove(folder + "/com2");
        QFile::remove(varnock::serial::linkOwnerPath(folder, 2));
        // The targets needn't exist: a symbolic link is made all the same.
        ASSERT_TRUE(QFile::link(c.target, folder + "/com2"));
        if (c.record) {
            // The file closes at the end of this block, which flushes the record before
            // leftByDeadSimulator looks for it.
            QFile record(varnock::serial::linkOwnerPath(folder, 2));
            ASSERT_TRUE(record.open(QIODevice::WriteOnly));
            record.write(varnock::serial::linkOwnerText(*c.record));
        }
        EXPECT_EQ(varnock::serial::leftByDeadSimulator(folder, 2), c.leftover);
    }
}

}  // namespace
