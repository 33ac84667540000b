#pragma once
// The record a simulator leaves beside a link it makes in the ports folder
// (".comN.owner": its pid and the link's target, one a line). A simulator
// killed outright cannot remove its link, and the pseudo-terminal number the
// link names is soon someone else's; the record tells such a leftover from a
// link the user made.
#include <QByteArray>
#include <QString>

#include <optional>

namespace varnock::serial {

struct LinkOwner {
    qint64 pid = 0;
    QString target;
    bool operator==(const LinkOwner& other) const { return pid == other.pid && target == other.target; }
};

// folder/.comN.owner
QString linkOwnerPath(const QString& folder, int n);

QByteArray linkOwnerText(const LinkOwner& owner);

// Empty when the text is no record (a pid above 0, a target).
std::optional<LinkOwner> parseLinkOwner(const QByteArray& text);

// The link comN in folder was made by a simulator that is gone: its record
// names the link's target and a process that no longer runs. A link without
// a record, or with a record of another target, is not such a leftover.
bool leftByDeadSimulator(const QString& folder, int n);

}  // namespace varnock::serial
