#pragma once
// What the start script asks varnock-ports beyond the plain list.
#include <QString>

namespace varnock::ports {

// Whether --adapters lists devicePath: a USB or ACM adapter this user may
// read and write. Told from its name and permissions, never by opening it:
// opening raises DTR, which resets boards that wire DTR to their reset.
bool isListedAdapter(const QString& devicePath);

// The first N in 1..15 whose name comN in `folder` a new link may take: the
// name is unused, a link to a pseudo-terminal that no longer exists, or a
// link whose owner record names a simulator that is gone (both left by a
// simulator that was killed). A link to a device that is unplugged is
// the user's own name and stays taken, and so does a file that is no link.
// 0 when every name is taken.
int firstFreeLink(const QString& folder);

}  // namespace varnock::ports
