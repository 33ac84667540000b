#pragma once
// Words, in the window's language, for why a picture could not become a BMP file.
#include "core/bmp_encode.h"

#include <QString>

namespace varnock::files {

QString bmpErrorText(const varnock::core::BmpError& error);

}  // namespace varnock::files
