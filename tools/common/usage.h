#pragma once
// Usage texts made from the programs' option tables, so that an option's
// name, value and help are written once, where its parser finds it.
// Standard library only.
#include <cstddef>
#include <string>

namespace varnock::common {

// One option as a parser knows it and its usage shows it.
struct OptionHelp {
    const char* name;                 // "--cols"
    const char* value;                // "M"; nullptr for an option that takes none
    int id;                           // the parser's own code for it
    int section;                      // which UsageSection lists it
    const char* help;                 // after the first line, each '\n' starts a line of its own
    const char* shortName = nullptr;  // "-h", shown before the name
};

// A group of options: a title line, free lines before and after them.
struct UsageSection {
    const char* title = "";   // "What it sends:"; empty for none
    const char* before = "";  // whole lines, each ending in '\n'
    const char* after = "";
};

// "  --cols M          pixels per row": name and value in a column 20 wide,
// the help beside them, its further lines under its first.
std::string optionLine(const OptionHelp& option);

// head, then each section with its options in table order, a blank line
// between sections, then tail.
std::string usageText(const std::string& head, const UsageSection* sections, std::size_t sectionCount,
                      const OptionHelp* options, std::size_t optionCount, const std::string& tail);

template <std::size_t S, std::size_t O>
std::string usageText(const std::string& head, const UsageSection (&sections)[S], const OptionHelp (&options)[O],
                      const std::string& tail)
{
    return usageText(head, sections, S, options, O, tail);
}

// The option named name or shortName in the table, or nullptr.
const OptionHelp* findOption(const OptionHelp* options, std::size_t count, const std::string& name);

template <std::size_t O>
const OptionHelp* findOption(const OptionHelp (&options)[O], const std::string& name)
{
    return findOption(options, O, name);
}

}  // namespace varnock::common
