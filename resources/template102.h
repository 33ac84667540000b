#pragma once
// Dialog template 102, the main window, as data.
#include "platform/dialog_template.h"

namespace varnock::resources {

// The main window's template: 601 × 419 units, 33 controls in tab order, and
// the entries list 1017 receives while the dialog initialises.
const varnock::platform::DialogTemplate& template102();

}  // namespace varnock::resources
