/*
 * Publishes the simulator's terminal under the name comN as a symbolic link and takes that name
 * back at the end. create() writes the owner record, then the link, and only when both stand fills
 * the members and arms the signal guard; remove() disarms the guard, checks on disk that both are
 * still ours and deletes them. An empty m_link means there is nothing to take back, so remove()
 * may run again, as it does in the destructor after main has called it.
 */
#include "tools/sim/link.h"

#include "serial/link_owner.h"
#include "serial/port_map.h"
#include "tools/sim/link_guard.h"

#include <QCoreApplication>
#include <QFile>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace varnock::sim {

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

PortLink::~PortLink()
{
    remove();
}

std::string PortLink::portsFolder()
{
    return QFile::encodeName(varnock::serial::PortMap::portsFolder()).toStdString();
}

bool PortLink::create(int n, const std::string& target, std::string* error)
{
    const fs::path folder = portsFolder();
    const fs::path link = folder / ("com" + std::to_string(n));
    const auto fail = [&](const std::string& what, const std::error_code& ec) {
        if (error)
            *error = what + ": " + ec.message();
        return false;
    };
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return fail("cannot create the ports folder " + folder.string(), ec);
    // symlink_status looks at the name itself, so a link whose terminal is gone still counts as a
    // link and may be replaced. A free name passes too.
    const auto status = fs::symlink_status(link, ec);
    if (fs::exists(status) && !fs::is_symlink(status)) {
        if (error)
            *error = link.string() + " exists and is not a link; left alone";
        return false;
    }
    // The record first: from the moment the link names our terminal, a
    // reader can tell it from a leftover. Both are made under private names
    // and renamed over, so a reader never sees a name missing or half made.
    const fs::path record = QFile::encodeName(varnock::serial::linkOwnerPath(QFile::decodeName(folder.string().c_str()), n)).toStdString();
    const QByteArray recordText = varnock::serial::linkOwnerText({QCoreApplication::applicationPid(), QFile::decodeName(target.c_str())});
    const fs::path recordTemporary = record.string() + "." + std::to_string(QCoreApplication::applicationPid());
    {
        std::ofstream out(recordTemporary, std::ios::binary | std::ios::trunc);
        out.write(recordText.constData(), recordText.size());
        // Closed before the test, so that a failed flush counts as a failed write.
        out.close();
        if (!out) {
            fs::remove(recordTemporary, ec);
            if (error)
                *error = "cannot write " + record.string();
            return false;
        }
    }
    fs::rename(recordTemporary, record, ec);
    if (ec) {
        // The clean-up has its own error code, so ec keeps the reason of the failed rename for the
        // message.
        std::error_code ignored;
        fs::remove(recordTemporary, ignored);
        return fail("cannot write " + record.string(), ec);
    }
    const fs::path temporary = folder / (".com" + std::to_string(n) + "." + std::to_string(QCoreApplication::applicationPid()));
    // create_symlink fails on a name that exists, such as one left by an earlier process with the
    // same pid. For n = 3 and pid 4321 the name is .com3.4321.
    fs::remove(temporary, ec);
    fs::create_symlink(target, temporary, ec);
    if (!ec)
        fs::rename(temporary, link, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        fs::remove(record, ignored);
        return fail("cannot create the link " + link.string(), ec);
    }
    m_link = link.string();
    m_target = target;
    m_record = record.string();
    m_recordText = recordText.toStdString();
    guardLinkAgainstSignals(m_link, m_target, m_record, m_recordText);
    return true;
}

void PortLink::remove()
{
    if (m_link.empty())
        return;
    releaseLinkGuard();
    // Another simulator may have taken the name over since, on a terminal
    // of the same number even; its link and record stay.
    std::error_code ec;
    if (readAll(m_record) == m_recordText && fs::read_symlink(m_link, ec) == fs::path(m_target) && !ec) {
        // The link goes first: the other way round, a stop in between would leave a link without a
        // record, which looks like one the user made.
        fs::remove(m_link, ec);
        fs::remove(m_record, ec);
    }
    m_link.clear();
    m_target.clear();
    m_record.clear();
    m_recordText.clear();
}

}  // namespace varnock::sim
