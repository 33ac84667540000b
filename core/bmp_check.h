#pragma once
// Qt's BMP reader hands back a picture cut short (the missing rows left as
// they come) when the file ends early. This check says from the headers
// whether the file is too short to hold the pixels they describe.
#include <cstddef>
#include <cstdint>

namespace varnock::core {

// head: the file's first bytes (54 are enough); fileSize: its length. True
// when the pixel data starts past the end or, for uncompressed rows, ends past
// it. Headers it cannot judge (too short, unknown kind, compressed rows) give
// false and are left to the reader.
bool bmpFileTooShort(const uint8_t* head, size_t headSize, uint64_t fileSize);

}  // namespace varnock::core
