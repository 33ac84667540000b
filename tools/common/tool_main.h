#pragma once
// The opening every command-line program's main() shares: refused options,
// --help and --version are answered before anything is opened, with the
// exit statuses all the programs use.
#include <optional>
#include <string>

namespace varnock::common {

constexpr int kExitDone = 0;    // it did what was asked
constexpr int kExitFailed = 1;  // a device, a file or the system failed; one line says which
constexpr int kExitUsage = 2;   // bad options

struct Opening {
    const char* program;               // "varnock-sim"
    const std::string* refused;        // the parser's message, or nullptr
    bool help;
    bool version;
    std::string (*usage)();
};

// The exit status to end with now, after the answer is printed; nothing when
// the program goes on.
std::optional<int> answerOpening(const Opening& opening);

// Prints "program: message" as one line on stderr and returns status.
int failWith(const char* program, const std::string& message, int status = kExitFailed);

}  // namespace varnock::common
