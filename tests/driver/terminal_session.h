#pragma once
// A process that holds a terminal as its session's controlling terminal, as a
// user's shell holds its own: the thing no port may ever be. It runs until
// the object goes.
#include "tests/driver/child_process.h"

#include <QString>

namespace varnock::driver {

class TerminalSession {
public:
    explicit TerminalSession(const QString& terminalPath);

    bool started() const { return m_process.started(); }

private:
    ChildProcess m_process;
};

}  // namespace varnock::driver
