#include "int32_text.h"

#include <QString>

namespace platform {

std::optional<int> parseInt32(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    // toInt() also takes a leading '+'; it refuses inner blanks, other bases
    // and overflow, which is what an integer edit should do.
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int value = trimmed.toString().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

}  // namespace platform
