#pragma once
// The language the viewer speaks: its own texts (compiled into the program)
// and Qt's (message box buttons, the file chooser), both in the language of
// the command line. Chinese is the default whatever the system's locale.
#include "core/viewer_args.h"

#include <QString>

namespace varnock::app {

// Installs the translators for language into the running application,
// replacing those of an earlier call. Returns an error text, empty when the
// program's own texts are in place; Qt's own stay in their source English
// where the system lacks their translation.
QString installLanguage(varnock::core::ViewerLanguage language);

}  // namespace varnock::app
