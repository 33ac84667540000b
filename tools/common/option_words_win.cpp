#include "tools/common/option_words.h"

namespace varnock::common {
namespace {

// Ports numbered higher still can be given as \\.\COMn.
constexpr int kHighestComName = 256;

}  // namespace

std::string devicePathAsGiven(const std::string& path)
{
    // Without the device prefix only COM1..COM9 would open.
    if (const std::optional<int> n = parseComName(path, kHighestComName))
        return "\\\\.\\COM" + std::to_string(*n);
    return path;
}

int highestPortName()
{
    return kHighestComName;
}

std::string systemUsageNote()
{
    return "\nOn Windows --device takes COMn (the port \\\\.\\COMn) or a device path such as\n"
           "\\\\.\\CNCA0, and Ctrl+C, Ctrl+Break or closing the console count as the stop\n"
           "signals: Ctrl+C as SIGINT, Ctrl+Break as SIGBREAK (21), closing as SIGTERM.\n";
}

}  // namespace varnock::common
