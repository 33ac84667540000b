#include "platform/int32_text.h"

#include <QString>

#include <algorithm>

namespace varnock::platform {

std::optional<int> parseInt32(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    const QStringView digits = trimmed.startsWith(u'+') || trimmed.startsWith(u'-') ? trimmed.mid(1) : trimmed;
    // toInt() would stop at an embedded NUL and take what came before it.
    const bool allDigits = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (digits.isEmpty() || !allDigits)
        return std::nullopt;
    bool ok = false;
    const int value = trimmed.toString().toInt(&ok, 10);  // refuses what overflows int32
    if (!ok)
        return std::nullopt;
    return value;
}

}  // namespace varnock::platform
