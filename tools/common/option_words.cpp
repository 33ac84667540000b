/*
 * Turns command-line words into numbers, port numbers and the fields of a FrameFormat, handing a
 * refusal back as a message for the caller to print. walkOptions splits the command line and gives
 * each name and value to its caller's take, which can pass the frame's options on to
 * applyFrameOption. That function checks one value at a time, so frameRefusal belongs after the
 * whole walk, once size and pixel format are settled.
 */
#include "tools/common/option_words.h"

#include "core/pixel_formats.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace varnock::common {

std::optional<uint64_t> parseNumber(const std::string& text, uint64_t lo, uint64_t hi)
{
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front())))
        return std::nullopt;
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Overflow sets ec, and trailing text leaves ptr short of end, so "12x" is refused; leading
    // zeros pass, "007" giving 7.
    if (ec != std::errc() || ptr != end || value < lo || value > hi)
        return std::nullopt;
    return value;
}

std::string rangeError(const std::string& option, uint64_t lo, uint64_t hi, const std::string& value)
{
    return option + " wants a whole number from " + std::to_string(lo) + " to " + std::to_string(hi)
        + ", not \"" + value + "\"";
}

bool isFrameOption(const std::string& name)
{
    return name == "--cols" || name == "--rows" || name == "--protocol" || name == "--flag" || name == "--pixels"
        || name == "--bits";
}

std::optional<std::string> applyFrameOption(const std::string& name, const std::string& value, FrameFormat& frame)
{
    if (name == "--protocol") {
        if (value == "default")
            frame.protocol = Protocol::Default;
        else if (value == "custom")
            frame.protocol = Protocol::Custom;
        else
            return "--protocol is default or custom, not \"" + value + "\"";
        return std::nullopt;
    }
    if (name == "--pixels") {
        const std::optional<PixelFormat> format = core::pixelFormatFromWord(value);
        if (!format)
            return "--pixels is one of " + core::pixelFormatWords() + ", not \"" + value + "\"";
        frame.pixels = *format;
        return std::nullopt;
    }
    if (name == "--bits")
        return takeNumber(name, value, core::kMinDeepBits, core::kMaxDeepBits, frame.bits);
    if (name == "--flag")
        return takeNumber(name, value, 0, 255, frame.flag);
    // Whatever name is left counts as --rows here, so a caller must ask isFrameOption first.
    return takeNumber(name, value, 1, kMaxSide, name == "--cols" ? frame.cols : frame.rows);
}

std::string frameRefusal(const FrameFormat& frame)
{
    // A frame of exactly kMaxFrameBytes still passes.
    if (frame.wireSize() > kMaxFrameBytes)
        return "a frame of " + std::to_string(frame.cols) + " x " + std::to_string(frame.rows) + " is larger than 64 MiB";
    return core::oddColsRefusal(frame);
}

std::string pixelsHelp()
{
    return "Pixel formats (--pixels; M counts pixels, so a row is M x bytes-a-pixel bytes):\n"
        + core::pixelFormatLines(2);
}

std::optional<int> parseComName(const std::string& text, int max)
{
    // Three letters and at least one more character, which also keeps text[3] below in range.
    if (text.size() < 4)
        return std::nullopt;
    std::string prefix = text.substr(0, 3);
    std::transform(prefix.begin(), prefix.end(), prefix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // parseNumber would take "07" as 7, so a leading zero is refused here; "com12" goes on with
    // "12".
    if (prefix != "com" || text[3] == '0')
        return std::nullopt;
    const auto n = parseNumber(text.substr(3), 1, static_cast<uint64_t>(max));
    if (!n)
        return std::nullopt;
    return static_cast<int>(*n);
}

std::optional<std::string> walkOptions(
    const std::vector<std::string>& args, const std::function<std::optional<bool>(const std::string&)>& takesValue,
    const std::function<std::optional<std::string>(const std::string& name, const std::string& value)>& take)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const std::size_t eq = arg.find('=');
        // Only a word starting with "--" is split, and at its first "=", so "--name=a=b" gives the
        // value "a=b".
        const bool inlineValue = arg.rfind("--", 0) == 0 && eq != std::string::npos;
        const std::string name = inlineValue ? arg.substr(0, eq) : arg;
        const std::optional<bool> withValue = takesValue(name);
        if (!withValue) {
            if (arg.empty() || arg.front() != '-')
                return "unexpected argument \"" + arg + "\"";
            return "unknown option \"" + name + "\"";
        }
        std::string value;
        if (*withValue) {
            if (inlineValue) {
                value = arg.substr(eq + 1);
            } else {
                // The next word is cut at its "=" before the lookup, so "--raw --frames=3" also
                // lacks a value. An answer of false still marks a known option; a word takesValue
                // does not know is taken as the value, even with a dash in front.
                if (i + 1 >= args.size() || takesValue(args[i + 1].substr(0, args[i + 1].find('='))))
                    return name + " wants a value";
                value = args[++i];
            }
        } else if (inlineValue) {
            return name + " takes no value";
        }
        // Options ahead of a refused one have already been applied by then.
        if (auto error = take(name, value))
            return error;
    }
    return std::nullopt;
}

}  // namespace varnock::common
