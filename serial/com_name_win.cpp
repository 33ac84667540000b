/*
 * Keeps a mutex-guarded table from open line handles to port names and asks the system whether a
 * name still exists. Opening a line stores whether its name was known at that moment; later checks
 * by handle query again once kNamePoll has passed and otherwise answer from the table. A name once
 * found gone stays gone until the handle is watched anew.
 */
#include "serial/com_name_win.h"

#include "serial/comm_api_win.h"

#include <map>
#include <mutex>

namespace varnock::serial {
namespace {

using Clock = std::chrono::steady_clock;

struct Watched {
    QString path;
    Clock::time_point lookedUp;
    bool known = false;  // the system had the name at the open
    bool gone = false;
};

std::mutex g_mutex;
std::map<HANDLE, Watched>& watched()
{
    static std::map<HANDLE, Watched> lines;
    return lines;
}

}  // namespace

QString deviceName(const QString& path)
{
    return path.section(QLatin1Char('\\'), -1).toUpper();
}

bool comNameGone(const QString& path)
{
    const QString name = deviceName(path);
    if (name.isEmpty())
        return true;
    wchar_t target[512];
    // Cleared so that an ERROR_FILE_NOT_FOUND left by an earlier call cannot be taken for this
    // one's.
    SetLastError(ERROR_SUCCESS);
    const DWORD length = commApi().queryDosDevice(reinterpret_cast<const wchar_t*>(name.utf16()), target, 512);
    return length == 0 && GetLastError() == ERROR_FILE_NOT_FOUND;
}

void watchComName(HANDLE line, const QString& path)
{
    // Wine's COM ports (links in its dosdevices folder) open but are no names
    // QueryDosDeviceW knows: only a name known at the open can go.
    const bool known = !comNameGone(path);
    const std::lock_guard<std::mutex> lock(g_mutex);
    watched()[line] = Watched{path, Clock::now(), known, false};
}

void unwatchComName(HANDLE line)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    watched().erase(line);
}

bool watchedComNameGone(HANDLE line)
{
    QString path;
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        const auto it = watched().find(line);
        if (it == watched().end() || !it->second.known)
            return false;
        if (it->second.gone || Clock::now() < it->second.lookedUp + kNamePoll)
            return it->second.gone;
        // Stamped before the lock is released, so other threads use the last answer while this one
        // queries without the lock.
        it->second.lookedUp = Clock::now();
        path = it->second.path;
    }
    const bool gone = comNameGone(path);
    const std::lock_guard<std::mutex> lock(g_mutex);
    // Searched for again, since the line may have been unwatched during the query.
    if (const auto it = watched().find(line); it != watched().end() && gone)
        it->second.gone = true;
    return gone;
}

}  // namespace varnock::serial
