/*
 * Answers a command line that ends the program early, and reports failures on standard error under
 * the program's name. An empty result from answerOpening means the program should go on; otherwise
 * it holds the exit status.
 */
#include "tools/common/tool_main.h"

#include "resources/version.h"

#include <iostream>

namespace varnock::common {

std::optional<int> answerOpening(const Opening& opening)
{
    // A refusal comes first, so a bad option next to --help still gives the usage error.
    if (opening.refused) {
        std::cerr << opening.program << ": " << *opening.refused << "\nTry '" << opening.program
                  << " --help' for the options.\n";
        return kExitUsage;
    }
    if (opening.help) {
        std::cout << opening.usage() << std::flush;
        return kExitDone;
    }
    if (opening.version) {
        std::cout << opening.program << " (" << resources::kProductName << ") " << resources::kProductVersion << '\n'
                  << std::flush;
        return kExitDone;
    }
    return std::nullopt;
}

int failWith(const char* program, const std::string& message, int status)
{
    std::cerr << program << ": " << message << '\n';
    return status;
}

}  // namespace varnock::common
