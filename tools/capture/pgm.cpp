#include "tools/capture/pgm.h"

#include <string>

namespace varnock::capture {

void encodePgm(const uint8_t* pixels, int width, int height, std::vector<uint8_t>& file)
{
    const std::string header = "P5\n" + std::to_string(width) + ' ' + std::to_string(height) + "\n255\n";
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    file.assign(header.begin(), header.end());
    file.insert(file.end(), pixels, pixels + size);
}

}  // namespace varnock::capture
