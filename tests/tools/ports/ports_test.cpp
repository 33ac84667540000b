// varnock-ports: its command line, which devices count as adapters, and
// which link name a new simulator may take (real links in a scratch folder).
#include "serial/port_map.h"
#include "tools/ports/query.h"
#include "tools/ports/options.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace varnock::ports {
namespace {

// Covers argument parsing, adapter detection and the choice of a free link number by calling the
// functions directly, with no process started. Most tests walk a table, and a failing row is named
// by its arguments, path or description. The link cases share one fixture, whose scratch folder is
// deleted and made again before each row, so no row sees what an earlier one left.
TEST(PortsOptions, Table)
{
    // Help wins even after an unknown option, and repeating a mode is no conflict, but two
    // different modes are. A value glued on with = makes a known flag unknown.
    const struct {
        std::vector<std::string> args;
        // Comparing variants also compares which alternative is held, so an error text where a
        // mode is expected fails the row.
        std::variant<PortsMode, std::string> expected;
    } cases[] = {
        {{}, PortsMode::List},
        {{"--adapters"}, PortsMode::Adapters},
        {{"--adapters", "--adapters"}, PortsMode::Adapters},
        {{"--free-link"}, PortsMode::FreeLink},
        {{"--version"}, PortsMode::Version},
        {{"--help"}, PortsMode::Help},
        {{"-h"}, PortsMode::Help},
        {{"--bogus", "--help"}, PortsMode::Help},
        {{"--adapters", "--free-link"}, std::string("--adapters, --free-link and --version exclude each other")},
        {{"--version", "--adapters"}, std::string("--adapters, --free-link and --version exclude each other")},
        {{"--bogus"}, std::string("unknown option \"--bogus\"")},
        {{"--adapters=1"}, std::string("unknown option \"--adapters=1\"")},
        {{"-a"}, std::string("unknown option \"-a\"")},
        {{"COM1"}, std::string("unexpected argument \"COM1\"")},
        {{""}, std::string("unexpected argument \"\"")},
    };
    for (const auto& c : cases) {
        std::string shown;
        // The brackets keep an empty argument visible: {""} shows as [], while no arguments show
        // nothing.
        for (const auto& a : c.args)
            shown += "[" + a + "]";
        EXPECT_EQ(parsePortsArgs(c.args), c.expected) << shown;
    }
}

TEST(PortsOptions, UsageNamesEveryOption)
{
    const std::string usage = portsUsage();
    for (const char* name : {"--adapters", "--free-link", "--help", "--version", "$XDG_CONFIG_HOME/varnock/ports"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}

TEST(PortQuery, AdaptersAreUsbAndAcmDevices)
{
    // The test creates none of these devices, so the true rows must hold with no adapter plugged
    // in.
    const struct {
        const char* path;
        bool adapter;
    } cases[] = {
        {"/dev/ttyUSB0", true},
        {"/dev/ttyUSB12", true},
        {"/dev/ttyACM0", true},
        {"/dev/ttyS0", false},
        {"/dev/ttyS31", false},
        {"/dev/ttyAMA0", false},
        {"/dev/pts/3", false},
        {"/dev/rfcomm0", false},
        {"/tmp/ttyUSB/ttyS1", false},  // the device's own name counts, not a folder's
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(varnock::serial::PortMap::isAdapter(QString::fromUtf8(c.path)), c.adapter) << c.path;
}

// The cases' lambdas fill the folder through these helpers.
class FreeLink : public ::testing::Test {
public:
    // A fatal failure here keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // symlink() does not check its target, so a case can leave a dangling link. It fails if the
    // name is already there.
    void link(int n, const QString& target)
    {
        ASSERT_EQ(::symlink(target.toLocal8Bit().constData(), path(QStringLiteral("com%1").arg(n)).toLocal8Bit().constData()), 0);
    }

    // A target that exists.
    QString existing()
    {
        const QString file = path(QStringLiteral("device"));
        QFile f(file);
        // Opening for writing creates the file. This is EXPECT because ASSERT cannot return from a
        // function that has a result.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return file;
    }

protected:
    QTemporaryDir m_dir;
};

TEST_F(FreeLink, Table)
{
    // Each case fills a fresh folder, then names the number a new link may take.
    const struct {
        const char* what;
        // The lambdas reach the fixture through a FreeLink&, which gives the derived test class no
        // access to protected members; hence the public helpers.
        std::function<void(FreeLink&)> fill;
        int expected;
    } cases[] = {
        {"empty folder", [](FreeLink&) {}, 1},
        {"com1 links a device that is there", [](FreeLink& t) { t.link(1, t.existing()); }, 2},
        {"com1 links an unplugged adapter, the user's own name", [](FreeLink& t) { t.link(1, "/dev/ttyUSB97"); }, 2},
        {"com1 is a simulator's leftover", [](FreeLink& t) { t.link(1, "/dev/pts/99997"); }, 1},
        {"com1 is a file, not a link", [](FreeLink& t) {
             QFile f(t.path("com1"));
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
         }, 2},
        {"com1 and com2 taken, com4 too", [](FreeLink& t) {
             const QString device = t.existing();
             t.link(1, device);
             t.link(2, device);
             t.link(4, device);
         }, 3},
        {"a gap: com1 free though com2 is taken", [](FreeLink& t) { t.link(2, t.existing()); }, 1},
        {"names that are no port names do not count", [](FreeLink& t) {
             // If com01 were read as number 1, the answer would be 2.
             t.link(16, t.existing());
             QFile f(t.path("com01"));
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
         }, 1},
        {"every name taken", [](FreeLink& t) {
             // With 1 to 15 all linked no number is left, which is reported as 0.
             const QString device = t.existing();
             for (int n = 1; n <= 15; ++n)
                 t.link(n, device);
         }, 0},
        {"every name taken but a leftover at com15", [](FreeLink& t) {
             const QString device = t.existing();
             for (int n = 1; n <= 14; ++n)
                 t.link(n, device);
             // A dangling link into /dev/pts gives its name back, unlike the dangling
             // /dev/ttyUSB97 above, so 15 is free.
             t.link(15, "/dev/pts/99998");
         }, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This removes the folder itself too, so it must be made again at the same path before
        // fill can create links in it.
        QDir(m_dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_dir.path()));
        c.fill(*this);
        EXPECT_EQ(firstFreeLink(m_dir.path()), c.expected);
    }
}

TEST(PortQuery, MissingPortsFolderLeavesEveryNameFree)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Not even the parent folders exist here, and the answer is still the first number.
    EXPECT_EQ(firstFreeLink(dir.filePath("not/made/yet")), 1);
}

}  // namespace
}  // namespace varnock::ports
