#include "tools/sim/link.h"

#include "serial/port_map.h"

#include <QFile>

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace varnock::sim {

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
    const auto status = fs::symlink_status(link, ec);
    if (fs::exists(status) && !fs::is_symlink(status)) {
        if (error)
            *error = link.string() + " exists and is not a link; left alone";
        return false;
    }
    // Made under a private name and renamed over, so a reader never sees the name missing or half made.
    const fs::path temporary = folder / (".com" + std::to_string(n) + "." + std::to_string(::getpid()));
    fs::remove(temporary, ec);
    fs::create_symlink(target, temporary, ec);
    if (ec)
        return fail("cannot create the link " + link.string(), ec);
    fs::rename(temporary, link, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return fail("cannot create the link " + link.string(), ec);
    }
    m_link = link.string();
    m_target = target;
    return true;
}

void PortLink::remove()
{
    if (m_link.empty())
        return;
    // Another simulator may have taken the name over since; its link stays.
    std::error_code ec;
    if (fs::read_symlink(m_link, ec) == fs::path(m_target))
        fs::remove(m_link, ec);
    m_link.clear();
    m_target.clear();
}

}  // namespace varnock::sim
