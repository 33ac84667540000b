/*
 * Returns the help's pointer to the text file, untranslated and without a newline.
 */
#include "app/manual_note.h"

namespace varnock::app {

std::string manualNote()
{
    return "The manual tells more: varnock.txt, beside varnock.exe.";
}

}  // namespace varnock::app
