#pragma once
// Where --help, --version and the one-line refusals go. A windowed Windows
// program has no standard output of its own: started from a console, it
// writes to that console instead of to nowhere.
namespace varnock::app {
void useParentConsole();
}  // namespace varnock::app
