#pragma once
// What an integer edit accepts: a decimal int32 with an optional sign and
// blanks around it. Anything else, including a number outside int32, is no
// integer.
#include <QStringView>

#include <optional>

namespace varnock::platform {

std::optional<int> parseInt32(QStringView text);

}  // namespace varnock::platform
