/*
 * Builds whole PNM files in memory: a text header ending in one newline, then the samples with no
 * gap between rows. The encoders share no state, and each replaces what the caller's vector held.
 * The source pointer must cover width times height pixels.
 */
#include "tools/capture/pgm.h"

#include <string>

namespace varnock::capture {

void encodePgm(const uint8_t* pixels, int width, int height, std::vector<uint8_t>& file)
{
    const std::string header = "P5\n" + std::to_string(width) + ' ' + std::to_string(height) + "\n255\n";
    // Widened before multiplying, since the product of two ints can exceed an int.
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    file.assign(header.begin(), header.end());
    file.insert(file.end(), pixels, pixels + size);
}

void encodeDeepPgm(const uint16_t* levels, int width, int height, uint16_t maxLevel, std::vector<uint8_t>& file)
{
    const std::string header =
        "P5\n" + std::to_string(width) + ' ' + std::to_string(height) + '\n' + std::to_string(maxLevel) + '\n';
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    file.assign(header.begin(), header.end());
    file.resize(header.size() + 2 * size);
    uint8_t* out = file.data() + header.size();
    // Shifting puts the high byte first whatever the machine's byte order: a level of 1023 becomes
    // the bytes 3 and 255.
    for (std::size_t i = 0; i < size; ++i) {
        *out++ = static_cast<uint8_t>(levels[i] >> 8);
        *out++ = static_cast<uint8_t>(levels[i] & 0xFF);
    }
}

void encodePpm(const uint8_t* rgb, int width, int height, std::vector<uint8_t>& file)
{
    const std::string header = "P6\n" + std::to_string(width) + ' ' + std::to_string(height) + "\n255\n";
    const std::size_t size = 3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    file.assign(header.begin(), header.end());
    file.insert(file.end(), rgb, rgb + size);
}

}  // namespace varnock::capture
