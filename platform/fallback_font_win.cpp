// Windows: Microsoft YaHei, which every Windows since Vista has, whatever its language.
#include "platform/fallback_font.h"

namespace varnock::platform {

const char* fallbackDialogFontFamily()
{
    return "Microsoft YaHei";
}

}  // namespace varnock::platform
