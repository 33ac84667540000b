#include "app/console_output.h"

#include <windows.h>

#include <cstdio>
#include <iostream>

namespace varnock::app {

void useParentConsole()
{
    // Redirected output (a file, a pipe) is there already and stays.
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE)
        return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;  // started from Explorer: nowhere to write, and nothing is lost
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
    std::cout.clear();
    std::cerr.clear();
}

}  // namespace varnock::app
