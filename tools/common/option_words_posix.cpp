/*
 * The POSIX answers to what the shared option parsing and usage texts ask of the system.
 */
#include "tools/common/option_words.h"

namespace varnock::common {

std::string devicePathAsGiven(const std::string& path)
{
    const auto startsWith = [&](const char* prefix) { return path.rfind(prefix, 0) == 0; };
    // An empty path stays empty instead of turning into "./", the working folder; "vtty" becomes
    // "./vtty".
    if (path.empty() || startsWith("/") || startsWith("./") || startsWith("../"))
        return path;
    return "./" + path;
}

int highestPortName()
{
    return 15;
}

std::string systemUsageNote()
{
    return {};
}

std::string manualNote(const std::string& program)
{
    return "The manual tells more: man " + program + ".";
}

}  // namespace varnock::common
