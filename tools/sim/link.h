#pragma once
// The link comN in the ports folder ($XDG_CONFIG_HOME/varnock/ports) that
// makes the simulator's terminal the viewer's COMn. Removed again when the
// object goes, but only while it still names our terminal.
#include <string>

namespace varnock::sim {

class PortLink {
public:
    PortLink() = default;
    ~PortLink();
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;

    // Links comN to target, replacing an older link of that name (a leftover
    // of a simulator that was killed). A file there that is no link is left
    // alone and refused. Returns false with error set on failure.
    bool create(int n, const std::string& target, std::string* error);

    void remove();

    std::string linkPath() const { return m_link; }

    // The ports folder this process uses.
    static std::string portsFolder();

private:
    std::string m_link;
    std::string m_target;
};

}  // namespace varnock::sim
