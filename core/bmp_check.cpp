/*
 * Reads the little-endian header fields byte by byte, so alignment does not matter, then compares
 * the space the rows need with what the file has after the pixel offset.
 */
#include "core/bmp_check.h"

namespace varnock::core {

namespace {

uint32_t Le16(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8;
}

uint32_t Le32(const uint8_t* at)
{
    return Le16(at) | Le16(at + 2) << 16;
}

constexpr uint32_t kCoreHeader = 12;  // 16-bit width and height
constexpr uint32_t kInfoHeader = 40;  // and every later, longer kind

}  // namespace

bool bmpFileTooShort(const uint8_t* head, size_t headSize, uint64_t fileSize)
{
    // 18 bytes reach to the end of the info header's size field, which decides how much more is
    // needed.
    if (head == nullptr || headSize < 18 || head[0] != 'B' || head[1] != 'M')
        return false;
    const uint64_t offBits = Le32(head + 10);
    // Returning here also keeps fileSize - offBits below from wrapping.
    if (offBits > fileSize)
        return true;

    const uint32_t infoSize = Le32(head + 14);
    int64_t width = 0, height = 0;
    uint32_t bitCount = 0;
    if (infoSize == kCoreHeader && headSize >= 26) {
        width = Le16(head + 18);
        height = Le16(head + 20);
        bitCount = Le16(head + 24);
    } else if (infoSize >= kInfoHeader && headSize >= 34) {
        const uint32_t compression = Le32(head + 30);
        if (compression != 0 && compression != 3 && compression != 6)  // RGB, bit fields
            return false;
        width = static_cast<int32_t>(Le32(head + 18));
        height = static_cast<int32_t>(Le32(head + 22));  // negative: rows top first
        bitCount = Le16(head + 28);
    } else {
        return false;
    }
    if (width <= 0 || bitCount == 0 || bitCount > 32)
        return false;
    // Height is held in 64 bits, so negating even -2^31 fits.
    const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, 12
    // bytes.
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
    // rowBytes x rows > room, by division: the product could pass 2^64.
    const uint64_t room = fileSize - offBits;
    return rows != 0 && rowBytes > room / rows;
}

}  // namespace varnock::core
