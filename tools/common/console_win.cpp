// Windows: a console, and one that takes the progress line's escape
// sequences; an older console that refuses them gets the summary only.
#include "tools/common/console.h"

#include <windows.h>

namespace varnock::common {

bool standardErrorIsTerminal()
{
    const HANDLE standardError = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (standardError == nullptr || standardError == INVALID_HANDLE_VALUE || !GetConsoleMode(standardError, &mode))
        return false;
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0
        || SetConsoleMode(standardError, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace varnock::common
