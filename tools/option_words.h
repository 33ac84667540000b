#pragma once
// The words the command-line programs share: whole numbers in a range, and
// port names as the viewer writes them. Standard library only.
#include <cstdint>
#include <optional>
#include <string>

namespace varnock::options {

// A whole decimal number within [lo, hi]; no sign, blanks or trailing text.
std::optional<uint64_t> parseNumber(const std::string& text, uint64_t lo, uint64_t hi);

// "OPTION wants a whole number from LO to HI, not "VALUE"".
std::string rangeError(const std::string& option, uint64_t lo, uint64_t hi, const std::string& value);

// COM1..COM<max> in any case; no leading zero.
std::optional<int> parseComName(const std::string& text, int max);

}  // namespace varnock::options
