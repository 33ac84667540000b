#pragma once
// Command line of varnock-ports. Pure code (standard library only).
#include <string>
#include <variant>
#include <vector>

namespace varnock::ports {

enum class PortsMode {
    List,      // every port the viewer would list, "COMn device" a line
    Adapters,  // the same lines, USB and ACM adapters only
    FreeLink,  // the first comN a new link may take
    Help,
    Version,
};

// args excludes the program name. On failure the string says what is wrong,
// without the program name in front. --help wins over everything else.
std::variant<PortsMode, std::string> parsePortsArgs(const std::vector<std::string>& args);

std::string portsUsage();

}  // namespace varnock::ports
