// Puts the scripted driver in place before main() when VARNOCK_SCRIPTED_DRIVER
// names one, for the tools built once more with it.
#include "tests/serial/scripted_driver_win.h"

namespace {

const bool g_installed = (varnock::scripted::installFromEnvironment(), true);

}  // namespace
