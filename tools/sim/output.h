#pragma once
// Where varnock-sim writes: its own pseudo-terminal or an existing serial
// device. Both give a non-blocking descriptor and say how many written bytes
// the reader has not taken yet.
#include <cstddef>
#include <string>

namespace varnock::sim {

class SimOutput {
public:
    virtual ~SimOutput() = default;
    // Non-blocking descriptor to write the frames to.
    virtual int fd() const = 0;
    // The path a reader opens.
    virtual std::string path() const = 0;
    // Whether fd() may be read (input that arrives is thrown away).
    virtual bool readable() const = 0;
    // Bytes written but not yet taken by the reader or the line.
    virtual std::size_t pendingBytes() const = 0;
};

}  // namespace varnock::sim
