#pragma once
// Reading a file that anyone may have put in a shared folder (a lock in
// /run/lock, a simulator's record in the ports folder): whoever made it may
// have made a FIFO, a link to a terminal or a huge file, and none of these
// may hold the reader up.
#include <QByteArray>
#include <QString>

#include <optional>

namespace varnock::serial {

// The bytes of path when it is a regular file of at most limit bytes, read
// without waiting and without the file becoming a controlling terminal.
// Empty when it is anything else or cannot be read.
std::optional<QByteArray> readSmallRegularFile(const QString& path, qint64 limit);

}  // namespace varnock::serial
