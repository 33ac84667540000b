/*
 * Takes the simulator's link and owner record away when a signal is about to end the process.
 * guardLinkAgainstSignals copies the strings into fixed buffers, installs onEndingSignal and sets
 * g_armed last; the handler compares both files with the copies, deletes them on a match and
 * raises the signal again. releaseLinkGuard clears the flag but leaves the handlers in place, so a
 * later signal still ends the process and removes nothing.
 */
#include "tools/sim/link_guard.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace varnock::sim {
namespace {

// Signals whose default ends the process; SIGKILL and SIGSTOP cannot be caught.
constexpr int kEndingSignals[] = {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
                                  SIGIO,   SIGPWR,  SIGSYS,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,  SIGILL,
                                  SIGSEGV};

// Copies for the handler, which may call only async-signal-safe functions.
char g_link[PATH_MAX];
char g_target[PATH_MAX];
char g_record[PATH_MAX];
char g_recordText[PATH_MAX + 32];
volatile sig_atomic_t g_armed = 0;

bool recordStillOurs()
{
    const int fd = ::open(g_record, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // As large as g_recordText, whose text is at least one byte shorter, so a record with extra
    // bytes gives a larger n and does not match.
    char text[sizeof g_recordText];
    const ssize_t n = ::read(fd, text, sizeof text);
    ::close(fd);
    const size_t expected = std::strlen(g_recordText);
    return n >= 0 && static_cast<size_t>(n) == expected && std::memcmp(text, g_recordText, expected) == 0;
}

bool linkStillOurs()
{
    char target[PATH_MAX];
    // readlink writes no terminating zero, hence the comparison by length.
    const ssize_t n = ::readlink(g_link, target, sizeof target);
    const size_t expected = std::strlen(g_target);
    return n >= 0 && static_cast<size_t>(n) == expected && std::memcmp(target, g_target, expected) == 0;
}

extern "C" void onEndingSignal(int sig)
{
    if (g_armed != 0 && recordStillOurs() && linkStillOurs()) {
        ::unlink(g_link);
        ::unlink(g_record);
    }
    g_armed = 0;
    // SA_RESETHAND restored the default: it acts once this handler returns.
    ::raise(sig);
}

bool copy(char* to, size_t size, const std::string& from)
{
    // The terminating zero needs room as well, so size - 1 characters are the most that fit.
    if (from.size() >= size)
        return false;
    std::memcpy(to, from.c_str(), from.size() + 1);
    return true;
}

}  // namespace

void guardLinkAgainstSignals(const std::string& link, const std::string& target, const std::string& record,
                             const std::string& recordText)
{
    g_armed = 0;
    // A string that does not fit leaves the guard disarmed; PortLink::remove() works without it.
    if (!copy(g_link, sizeof g_link, link) || !copy(g_target, sizeof g_target, target)
        || !copy(g_record, sizeof g_record, record) || !copy(g_recordText, sizeof g_recordText, recordText))
        return;
    struct sigaction action = {};
    action.sa_handler = onEndingSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int sig : kEndingSignals) {
        struct sigaction old = {};
        // The first sigaction call only asks. Handlers installed by an earlier call are skipped
        // here and serve the new copies.
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL && (old.sa_flags & SA_SIGINFO) == 0)
            sigaction(sig, &action, nullptr);
    }
    g_armed = 1;
}

void releaseLinkGuard()
{
    g_armed = 0;
}

}  // namespace varnock::sim
