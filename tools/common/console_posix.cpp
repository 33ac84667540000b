/*
 * Asks isatty about standard error's descriptor; a failed query counts as no terminal.
 */
#include "tools/common/console.h"

#include <unistd.h>

namespace varnock::common {

bool standardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace varnock::common
