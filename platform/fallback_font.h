#pragma once
// The family a template dialog is drawn with when the template's own font is
// not installed: one for Chinese that every system of this kind has.

namespace varnock::platform {

const char* fallbackDialogFontFamily();

}  // namespace varnock::platform
