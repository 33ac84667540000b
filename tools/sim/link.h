#pragma once
// The link comN in the ports folder ($XDG_CONFIG_HOME/varnock/ports) that
// makes the simulator's terminal the viewer's COMn, with the owner record
// ".comN.owner" beside it (our pid and the target) so that others can tell a
// killed simulator's leftover from a link the user made. Both are removed
// again when the object goes, or a signal nobody handles ends the process,
// but only while the link names our terminal and the record is still ours:
// a newer simulator may have taken the name over, even with the same
// pseudo-terminal number.
#include <string>

namespace varnock::sim {

class PortLink {
public:
    PortLink() = default;
    ~PortLink();
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;

    // Links comN to target, replacing an older link of that name (a leftover
    // of a simulator that was killed) and writing our owner record. A file
    // there that is no link is left alone and refused. Returns false with
    // error set on failure.
    bool create(int n, const std::string& target, std::string* error);

    void remove();

    std::string linkPath() const { return m_link; }

    // The ports folder this process uses.
    static std::string portsFolder();

private:
    std::string m_link;
    std::string m_target;
    std::string m_record;
    std::string m_recordText;
};

}  // namespace varnock::sim
