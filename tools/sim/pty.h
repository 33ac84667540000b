#pragma once
// A new pseudo-terminal in raw mode. The simulator keeps a descriptor of the
// terminal's own side open for its whole life, so a reader that opens and
// closes the port (the viewer's probe, say) never makes the master see a
// hang-up, and bytes written before a reader comes wait for it.
#include "tools/sim/output.h"

#include <string>

namespace varnock::sim {

class SimPty : public SimOutput {
public:
    SimPty() = default;
    ~SimPty() override;
    SimPty(const SimPty&) = delete;
    SimPty& operator=(const SimPty&) = delete;

    // Returns false with error set when the system gives no terminal.
    bool open(std::string* error);

    common::NativeHandle handle() const override { return m_master; }
    std::string path() const override { return m_path; }
    bool readable() const override { return true; }
    std::size_t pendingBytes() const override;

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
};

}  // namespace varnock::sim
