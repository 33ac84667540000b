/*
 * The Windows answers about device names, the port limit and the help texts. Device paths and the
 * highest port share kHighestComName, so both accept the same COM numbers.
 */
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
    // "com12" has become \\.\COM12 above; COM300, past the limit, and COM07, with its leading
    // zero, come through here unchanged.
    return path;
}

int highestPortName()
{
    return kHighestComName;
}

std::string systemUsageNote()
{
    // COM256 is spelled out in this text, so it has to change together with kHighestComName.
    return "\nOn Windows COMn, COM1 to COM256, is the system's port \\\\.\\COMn: --device takes\n"
           "it, or a device path such as \\\\.\\CNCA0, and varnock-capture's --port takes it\n"
           "too, listed by the viewer or not. Ctrl+C, Ctrl+Break or closing the console\n"
           "count as the stop signals: Ctrl+C as SIGINT, Ctrl+Break as SIGBREAK (21),\n"
           "closing as SIGTERM. What is said below of pseudo-terminals, links and\n"
           "~/.config is Linux's.\n";
}

std::string manualNote(const std::string& program)
{
    return "The manual tells more: " + program + ".txt, beside " + program + ".exe.";
}

}  // namespace varnock::common
