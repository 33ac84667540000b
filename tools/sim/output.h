#pragma once
// Where varnock-sim writes: its own pseudo-terminal or an existing serial
// device. Both give a non-blocking line and say how many written bytes the
// reader has not taken yet.
#include "tools/common/line_io.h"

#include <cstddef>
#include <string>

namespace varnock::sim {

class SimOutput {
public:
    virtual ~SimOutput() = default;
    // The non-blocking line to write the frames to.
    virtual common::NativeHandle handle() const = 0;
    // The path a reader opens.
    virtual std::string path() const = 0;
    // Whether the line may be read (input that arrives is thrown away).
    virtual bool readable() const = 0;
    // Bytes written but not yet taken by the reader or the line.
    virtual std::size_t pendingBytes() const = 0;
};

}  // namespace varnock::sim
