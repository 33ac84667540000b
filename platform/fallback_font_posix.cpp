// POSIX desktops: WenQuanYi Micro Hei, which the Debian package depends on
// (fonts-wqy-microhei).
#include "platform/fallback_font.h"

namespace varnock::platform {

const char* fallbackDialogFontFamily()
{
    return "WenQuanYi Micro Hei";
}

}  // namespace varnock::platform
