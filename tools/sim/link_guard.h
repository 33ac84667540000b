#pragma once
// The simulator's link also goes when a signal that nobody handles ends the
// process (SIGQUIT, SIGUSR1, SIGALRM, a crash...): the stop signals end the
// run in order already, and SIGKILL leaves the owner record to tell.
#include <string>

namespace varnock::sim {

// From now on such a signal first removes `link`, and `record` beside it,
// while the link still leads to `target` and the record still holds
// `recordText` (another simulator may have taken the name over), then ends
// the process as the signal would have. Signals with a handler or ignored
// already are left as they are.
void guardLinkAgainstSignals(const std::string& link, const std::string& target, const std::string& record,
                             const std::string& recordText);

// The link is gone or no longer ours: signals remove nothing.
void releaseLinkGuard();

}  // namespace varnock::sim
