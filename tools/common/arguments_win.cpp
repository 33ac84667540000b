/*
 * Splits the process's wide command line and converts each word after the first to UTF-8, falling
 * back to argv when the split fails.
 */
#include "tools/common/arguments.h"

#include "tools/common/utf8_win.h"

#include <shellapi.h>

namespace varnock::common {

std::vector<std::string> programArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr)
        return {argv + 1, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(utf8(words[i]));
    // One call frees the array and its strings together.
    LocalFree(words);
    return arguments;
}

}  // namespace varnock::common
