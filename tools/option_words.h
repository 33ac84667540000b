#pragma once
// The words the command-line programs share: whole numbers in a range, and
// port names as the viewer writes them. Standard library only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace varnock::options {

// A whole decimal number within [lo, hi]; no sign, blanks or trailing text.
std::optional<uint64_t> parseNumber(const std::string& text, uint64_t lo, uint64_t hi);

// "OPTION wants a whole number from LO to HI, not "VALUE"".
std::string rangeError(const std::string& option, uint64_t lo, uint64_t hi, const std::string& value);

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

}  // namespace varnock::options
