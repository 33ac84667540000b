#pragma once
// Every pixel format at a paced line rate: frames the simulator sent against
// the files varnock-capture wrote.
#include <QString>

namespace varnock::bench {

// Runs each format in protocol (default or custom) for about lineSeconds at
// baud; false when a program failed.
bool measureFormatsAtLineRate(int baud, const QString& protocol, int lineSeconds, const QString& outRoot);

}  // namespace varnock::bench
