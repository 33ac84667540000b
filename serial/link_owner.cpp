#include "serial/link_owner.h"

#include "serial/process_alive.h"
#include "serial/small_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace varnock::serial {

QString linkOwnerPath(const QString& folder, int n)
{
    return QDir(folder).filePath(QStringLiteral(".com%1.owner").arg(n));
}

QByteArray linkOwnerText(const LinkOwner& owner)
{
    return QByteArray::number(owner.pid) + '\n' + QFile::encodeName(owner.target) + '\n';
}

std::optional<LinkOwner> parseLinkOwner(const QByteArray& text)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 2 || lines.at(1).isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 pid = lines.at(0).toLongLong(&ok);
    if (!ok || pid <= 0)
        return std::nullopt;
    return LinkOwner{pid, QFile::decodeName(lines.at(1))};
}

bool leftByDeadSimulator(const QString& folder, int n)
{
    // Anyone who can write the folder may leave a FIFO or a link to a
    // terminal under the record's name: only a small regular file is read.
    const std::optional<QByteArray> text = readSmallRegularFile(linkOwnerPath(folder, n), 4096);
    const std::optional<LinkOwner> owner = text ? parseLinkOwner(*text) : std::nullopt;
    if (!owner)
        return false;
    const QFileInfo link(QDir(folder).filePath(QStringLiteral("com%1").arg(n)));
    return link.isSymLink() && link.symLinkTarget() == owner->target && !processAlive(owner->pid);
}

}  // namespace varnock::serial
