/*
 * Returns the help's pointer to the man page, untranslated and without a newline.
 */
#include "app/manual_note.h"

namespace varnock::app {

std::string manualNote()
{
    return "The manual tells more: man varnock.";
}

}  // namespace varnock::app
