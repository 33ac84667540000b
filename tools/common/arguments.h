#pragma once
// The words a command-line program was started with, in UTF-8, the encoding
// the programs use for paths and texts everywhere.
#include <string>
#include <vector>

namespace varnock::common {

// The arguments after the program's name. POSIX: argv as given. Windows: the
// wide command line, since argv there is in the ANSI code page, which cannot
// hold every file name (a folder named in Chinese on a Western system, say).
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace varnock::common
