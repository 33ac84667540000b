#include "tools/capture/names.h"

#include "tools/common/option_words.h"

#include <cstdio>

namespace varnock::capture {

std::string frameFileName(uint64_t number, Format format)
{
    char name[64];
    std::snprintf(name, sizeof name, "frame-%06llu.%s", static_cast<unsigned long long>(number),
                  formatExtension(format));
    return name;
}

std::optional<uint64_t> frameFileNumber(const std::string& name, Format format)
{
    const std::string prefix = "frame-";
    const std::string suffix = std::string(".") + formatExtension(format);
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0
        || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const std::optional<uint64_t> n = common::parseNumber(digits, 1, UINT64_MAX);
    if (!n || frameFileName(*n, format) != name)
        return std::nullopt;
    return n;
}

bool isUnfinishedFrameFile(const std::string& name)
{
    // mkstemp's six letters and digits after the frame's name.
    constexpr std::size_t kRandom = 6;
    if (name.size() < 2 + kRandom || name.front() != '.' || name[name.size() - kRandom - 1] != '.')
        return false;
    for (std::size_t i = name.size() - kRandom; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    const std::string frame = name.substr(1, name.size() - kRandom - 2);
    for (const Format format : {Format::Png, Format::Bmp, Format::Pgm, Format::Ppm}) {
        if (frameFileNumber(frame, format))
            return true;
    }
    return false;
}

}  // namespace varnock::capture
