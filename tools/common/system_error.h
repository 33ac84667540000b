#pragma once
// The system's own words for one of its error codes, for messages of the form
// "cannot write PATH: reason".
#include <string>

namespace varnock::common {

// code is errno on POSIX and GetLastError() on Windows. One line, in the
// system's words, without a closing full stop.
std::string systemErrorText(unsigned long code);

}  // namespace varnock::common
