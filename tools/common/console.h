#pragma once
// The terminal the programs were started from.

namespace varnock::common {

// Whether standard error is a terminal: progress lines are refreshed only there.
bool standardErrorIsTerminal();

}  // namespace varnock::common
