#include "tools/ports/options.h"

#include <optional>

namespace varnock::ports {
namespace {

std::optional<PortsMode> modeOf(const std::string& arg)
{
    static const std::pair<const char*, PortsMode> names[] = {
        {"--adapters", PortsMode::Adapters},
        {"--free-link", PortsMode::FreeLink},
        {"--version", PortsMode::Version},
    };
    for (const auto& [name, mode] : names) {
        if (arg == name)
            return mode;
    }
    return std::nullopt;
}

}  // namespace

std::variant<PortsMode, std::string> parsePortsArgs(const std::vector<std::string>& args)
{
    for (const auto& arg : args) {
        if (arg == "--help" || arg == "-h")
            return PortsMode::Help;
    }
    std::optional<PortsMode> chosen;
    for (const auto& arg : args) {
        const auto mode = modeOf(arg);
        if (!mode) {
            if (!arg.empty() && arg.front() == '-')
                return "unknown option \"" + arg + "\"";
            return "unexpected argument \"" + arg + "\"";
        }
        // Each option is a question of its own; two at once would mix their answers.
        if (chosen && *chosen != *mode)
            return std::string("--adapters, --free-link and --version exclude each other");
        chosen = mode;
    }
    return chosen.value_or(PortsMode::List);
}

std::string portsUsage()
{
    return R"(Usage: varnock-ports [--adapters | --free-link]
Prints the ports the Varnock viewer would list, one "COMn device" line each,
in the viewer's order. A port another program holds or that this user may
not open is left out: each device is opened and closed again, as the viewer
does once at its start (which resets a board that wires DTR to its reset).

  --adapters        only the USB and ACM adapters (/dev/ttyUSB*, /dev/ttyACM*),
                    the devices camera boards use, that this user may read
                    and write; told without opening them, so an adapter
                    another program holds is listed too
  --free-link       the first name comN (N = 1..15) with no link in the ports
                    folder $XDG_CONFIG_HOME/varnock/ports (default
                    ~/.config/varnock/ports), for varnock-sim --link; a link
                    to a pseudo-terminal that is gone counts as free; opens
                    no device
  -h, --help        this text
  --version         the program's name and version

Exit status: 0 when it answered (an empty list too), 1 when --free-link finds
every name taken, 2 for bad options. The manual tells more: man varnock-ports.
)";
}

}  // namespace varnock::ports
