/*
 * Turns the arguments into a single mode or an error message, and builds the usage text from the
 * same option table. parsePortsArgs looks for help first, then checks the arguments in order and
 * stops at the first one it refuses.
 */
#include "tools/ports/options.h"

#include "tools/common/option_words.h"
#include "tools/common/usage.h"
#include "tools/ports/system_modes.h"

#include <optional>

namespace varnock::ports {
namespace {

// Each id is a PortsMode value that parsePortsArgs casts back, and section 0 is the only entry of
// kSections.
constexpr common::OptionHelp kOptions[] = {
    {"--adapters", nullptr, int(PortsMode::Adapters), 0,
     "only the USB and ACM adapters (/dev/ttyUSB*, /dev/ttyACM*),\n"
     "the devices camera boards use, that this user may read\n"
     "and write; told without opening them, so an adapter\n"
     "another program holds is listed too"},
    {"--free-link", nullptr, int(PortsMode::FreeLink), 0,
     "the first name comN (N = 1..15) with no link in the ports\n"
     "folder $XDG_CONFIG_HOME/varnock/ports (default\n"
     "~/.config/varnock/ports), for varnock-sim --link; a link\n"
     "to a pseudo-terminal that is gone counts as free; opens\n"
     "no device"},
    {"--help", nullptr, int(PortsMode::Help), 0, "this text", "-h"},
    {"--version", nullptr, int(PortsMode::Version), 0, "the program's name and version"},
};

// One section without texts, so the options follow the head with no title.
constexpr common::UsageSection kSections[] = {{}};

}  // namespace

std::variant<PortsMode, std::string> parsePortsArgs(const std::vector<std::string>& args)
{
    // Comparing entries instead of strings lets "-h" and "--help" both match. The table must keep
    // "--help": without it this is nullptr, and every unknown argument would count as help.
    const common::OptionHelp* help = common::findOption(kOptions, "--help");
    for (const auto& arg : args) {
        if (common::findOption(kOptions, arg) == help)
            return PortsMode::Help;
    }
    // Stays empty until an option is accepted, so no arguments at all means List.
    std::optional<PortsMode> chosen;
    for (const auto& arg : args) {
        const common::OptionHelp* option = common::findOption(kOptions, arg);
        const std::optional<PortsMode> mode =
            option ? std::optional<PortsMode>(static_cast<PortsMode>(option->id)) : std::nullopt;
        if (!mode) {
            if (!arg.empty() && arg.front() == '-')
                return "unknown option \"" + arg + "\"";
            return "unexpected argument \"" + arg + "\"";
        }
        // Each option is a question of its own; two at once would mix their answers.
        if (chosen && *chosen != *mode)
            return std::string("--adapters, --free-link and --version exclude each other");
        // Repeating an option is accepted: "--adapters --adapters" is still Adapters.
        chosen = mode;
    }
    return chosen.value_or(PortsMode::List);
}

std::string portsUsage()
{
    // The last raw string starts with a newline, which leaves a blank line after the options.
    return common::usageText(R"(Usage: varnock-ports [--adapters | --free-link]
Prints the ports the Varnock viewer would list, one "COMn device" line each,
in the viewer's order. A port another program holds or that this user may
not open is left out: each device is opened and closed again, as the viewer
does once at its start (which resets a board that wires DTR to its reset).
)" + systemNote() + "\n",
                             kSections, kOptions, R"(
Exit status: 0 when it answered (an empty list too), 1 when --free-link finds
every name taken, 2 for bad options. )" + common::manualNote("varnock-ports") + R"(
)");
}

}  // namespace varnock::ports
