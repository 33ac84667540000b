#pragma once
// The words the command-line programs share: whole numbers in a range, and
// port names as the viewer writes them. Standard library only.
#include "core/frame_format.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace varnock::common {

// A whole decimal number within [lo, hi]; no sign, blanks or trailing text.
std::optional<uint64_t> parseNumber(const std::string& text, uint64_t lo, uint64_t hi);

// "OPTION wants a whole number from LO to HI, not "VALUE"".
std::string rangeError(const std::string& option, uint64_t lo, uint64_t hi, const std::string& value);

// The frame both programs describe; the parsers enforce its limits and the
// usage texts quote them.
using core::FrameFormat;
using core::kMaxFrameBytes;
using core::kMaxSide;
using core::PixelFormat;
using core::Protocol;

// Whether name is one of the frame's options: --cols, --rows, --protocol,
// --flag, --pixels or --bits.
bool isFrameOption(const std::string& name);

// Applies one of the frame's options; returns the message for a refused value.
std::optional<std::string> applyFrameOption(const std::string& name, const std::string& value, FrameFormat& frame);

// The message for a frame the options cannot take together: larger than
// 64 MiB, or an odd M where pixels come in pairs. Empty when it is fine.
std::string frameRefusal(const FrameFormat& frame);

// The help lines of --pixels and --bits, from the table of formats.
std::string pixelsHelp();

// Sets field to the whole number in value when it lies in [lo, hi]; otherwise
// returns rangeError()'s message and leaves field as it was.
template <typename T>
std::optional<std::string> takeNumber(const std::string& name, const std::string& value, uint64_t lo, uint64_t hi,
                                      T& field)
{
    const std::optional<uint64_t> n = parseNumber(value, lo, hi);
    if (!n)
        return rangeError(name, lo, hi, value);
    field = static_cast<T>(*n);
    return std::nullopt;
}

// --device's value as the serial port opens it (option_words_*.cpp).
// POSIX: a relative path is given a leading "./", since the port looks a name
// without "/", "./" or "../" in front up under /dev ("vtty", "sub/vtty"); it
// names a file in the working folder, as any path on a command line does.
// Windows: COMn, in any case, is the port \\.\COMn, which also reaches
// COM10 and up; any other name (\\.\CNCA0, say) is opened as given.
std::string devicePathAsGiven(const std::string& path);

// Lines a usage text adds about --device and the stop signals on this
// system, right after its opening paragraph; empty where the text says it all.
std::string systemUsageNote();

// Where the program's manual is: "man NAME" on POSIX; on Windows, which has no
// man, the text beside the program that the packages carry (NAME.txt).
std::string manualNote(const std::string& program);

// The highest COMn that --port takes: where the viewer's port map names the
// devices (POSIX) its COM15; on Windows, which numbers every new adapter
// itself and often above 15, COM256 (\\.\COMn, listed by the viewer or not).
int highestPortName();

// COM1..COM<max> in any case; no leading zero.
std::optional<int> parseComName(const std::string& text, int max);

// Walks a command line of "--name value" and "--name=value" options, in
// order. takesValue says whether a known option takes a value (none for an
// unknown one); take(name, value) applies one and returns a message when the
// value is refused. A value that is itself a known option counts as missing
// ("--raw --frames 3" forgot the file name). Returns the first message.
std::optional<std::string> walkOptions(
    const std::vector<std::string>& args, const std::function<std::optional<bool>(const std::string&)>& takesValue,
    const std::function<std::optional<std::string>(const std::string& name, const std::string& value)>& take);

}  // namespace varnock::common
