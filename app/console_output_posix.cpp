#include "app/console_output.h"

namespace varnock::app {

// The terminal the program was started from is its standard output already.
void useParentConsole() {}

}  // namespace varnock::app
