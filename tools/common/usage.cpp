/*
 * Builds aligned help text from option tables and finds options in those same tables. usageText
 * goes through the sections and has optionLine format each option whose section number matches,
 * while findOption gives parsers the matching entry.
 */
#include "tools/common/usage.h"

namespace varnock::common {
namespace {

constexpr std::size_t kHelpColumn = 20;

}  // namespace

std::string optionLine(const OptionHelp& option)
{
    std::string line = "  ";
    if (option.shortName)
        line += std::string(option.shortName) + ", ";
    line += option.name;
    if (option.value)
        line += std::string(" ") + option.value;
    // "  --cols M" is 10 characters, so ten spaces follow; a left part of 20 or more gets a single
    // space.
    line += line.size() < kHelpColumn ? std::string(kHelpColumn - line.size(), ' ') : std::string(" ");
    for (const char* c = option.help; *c; ++c) {
        line += *c;
        if (*c == '\n')
            line += std::string(kHelpColumn, ' ');
    }
    return line + '\n';
}

std::string usageText(const std::string& head, const UsageSection* sections, std::size_t sectionCount,
                      const OptionHelp* options, std::size_t optionCount, const std::string& tail)
{
    std::string text = head;
    for (std::size_t s = 0; s < sectionCount; ++s) {
        if (s > 0)
            text += '\n';
        const UsageSection& section = sections[s];
        if (*section.title)
            text += std::string(section.title) + '\n';
        text += section.before;
        for (std::size_t o = 0; o < optionCount; ++o) {
            // An option whose section number is out of range is left out here, though findOption
            // still finds it.
            if (options[o].section == static_cast<int>(s))
                text += optionLine(options[o]);
        }
        text += section.after;
    }
    return text + tail;
}

// Names must match whole, so "--cols=3" finds nothing; the result points into the caller's table.
const OptionHelp* findOption(const OptionHelp* options, std::size_t count, const std::string& name)
{
    for (std::size_t i = 0; i < count; ++i) {
        const OptionHelp& o = options[i];
        if (name == o.name || (o.shortName && name == o.shortName))
            return &o;
    }
    return nullptr;
}

}  // namespace varnock::common
