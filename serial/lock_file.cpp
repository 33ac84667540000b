/*
 * Reads the holder's pid out of a lock file's content, in binary or text form, and builds lock
 * file names from device paths.
 */
#include "serial/lock_file.h"

#include <cstring>

namespace varnock::serial {

namespace {

bool looksLikeText(const QByteArray& content)
{
    for (const char c : content) {
        if (!(c >= '0' && c <= '9') && c != ' ' && c != '\n' && c != '\t' && c != '-')
            return false;
    }
    return true;
}

}  // namespace

std::optional<qint64> lockHolderPid(const QByteArray& content)
{
    if (content.isEmpty())
        return std::nullopt;
    qint64 pid = 0;
    // Four bytes can be text too: "123\n" holds only digits and a newline, so it is parsed as 123,
    // not copied as an int.
    if (content.size() == 4 && !looksLikeText(content)) {
        qint32 binary = 0;
        std::memcpy(&binary, content.constData(), sizeof binary);  // written in the machine's own order
        pid = binary;
    } else {
        const qsizetype end = content.indexOf('\n');
        bool ok = false;
        pid = content.left(end < 0 ? content.size() : end).trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (pid <= 0)
        return std::nullopt;
    return pid;
}

QString lockFileName(const QString& path)
{
    // For example, "/dev/pts/3" becomes "LCK..pts_3".
    QString name = path.startsWith(QLatin1String("/dev/")) ? path.mid(5) : path;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("LCK..") + name;
}

}  // namespace varnock::serial
