/*
 * Builds the names of finished and temporary frame files and recognises them again. A name is
 * taken apart from the outside in: the random ending, then the run number, then the frame's own
 * name, tried in each format. A number read from a name is written out again and compared, so only
 * the exact spelling counts.
 */
#include "tools/capture/names.h"

#include "tools/common/option_words.h"

#include <cstdio>

namespace varnock::capture {

std::string frameFileName(uint64_t number, Format format)
{
    // The longest name has 20 digits and takes 30 characters, so nothing is cut off.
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
    // "frame-1.png" ends here: it parses to 1, but frame 1 is spelled "frame-000001.png".
    if (!n || frameFileName(*n, format) != name)
        return std::nullopt;
    return n;
}

namespace {

bool namesAFrame(const std::string& name)
{
    for (const Format format : {Format::Png, Format::Bmp, Format::Pgm, Format::Ppm}) {
        if (frameFileNumber(name, format))
            return true;
    }
    return false;
}

// What lies between the leading '.' and mkstemp's six letters and digits
// of a hidden temporary file's name; empty when the name has no such form.
std::optional<std::string> temporaryBody(const std::string& name)
{
    constexpr std::size_t kRandom = 6;
    if (name.size() < 2 + kRandom || name.front() != '.' || name[name.size() - kRandom - 1] != '.')
        return std::nullopt;
    for (std::size_t i = name.size() - kRandom; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return std::nullopt;
    }
    // ".frame-000001.png.4321.Ab12Cd" has 29 characters; dropping 8 leaves
    // "frame-000001.png.4321".
    return name.substr(1, name.size() - kRandom - 2);
}

}  // namespace

std::string unfinishedFrameFileName(const std::string& frame, int64_t run)
{
    return "." + frame + "." + std::to_string(run) + ".";
}

std::optional<int64_t> unfinishedFrameFileRun(const std::string& name)
{
    const std::optional<std::string> body = temporaryBody(name);
    if (!body)
        return std::nullopt;
    // In the older form the last dot belongs to the extension, so "frame-000001" is tested, names
    // no frame, and no run is returned.
    const std::size_t dot = body->rfind('.');
    if (dot == std::string::npos || !namesAFrame(body->substr(0, dot)))
        return std::nullopt;
    // The upper bound keeps the cast to int64_t below in range.
    const std::optional<uint64_t> run = common::parseNumber(body->substr(dot + 1), 1, INT64_MAX);
    if (!run || std::to_string(*run) != body->substr(dot + 1))
        return std::nullopt;
    return static_cast<int64_t>(*run);
}

bool isUnfinishedFrameFile(const std::string& name)
{
    const std::optional<std::string> body = temporaryBody(name);
    return body && (namesAFrame(*body) || unfinishedFrameFileRun(name));
}

}  // namespace varnock::capture
