#pragma once
// COM1..COM15, the program's port names, mapped to device files.
//
// For n = 1..15: a symbolic link "comN" in portsFolder() names the device of
// COMn. Each number without such a link takes, in increasing order, the next
// of the system's serial devices that no link already names. A link whose
// device is gone keeps its number but lists nothing, and so does a link a
// simulator left when it was killed (its owner record names a dead pid) and
// a link to some session's controlling terminal (a user's shell): such a
// terminal is never a port, whatever names it.
//
// The map is read once; openPath() tells which device an open uses later:
// a link is the user's own name for a device and is followed again, while a
// number a system device got stays with that device, so a device plugged in
// meanwhile cannot take over a number the list already shows.
//
// On Windows COMn is the system's own port \\.\COMn for every n: there are
// no links and no lister, and the probe tells which of them exist.
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace varnock::serial {

class PortMap {
public:
    using DeviceLister = std::function<QStringList()>;

    static constexpr int kFirstPort = 1;
    static constexpr int kLastPort = 15;

    // The system's serial devices come from `lister` when given, else from
    // the process-wide lister (setSystemDeviceLister), else from the
    // system's enumeration. The map is read once, here.
    explicit PortMap(const DeviceLister& lister = {});

    // $XDG_CONFIG_HOME/varnock/ports (~/.config/varnock/ports by default).
    static QString portsFolder();

    // Replaces Qt's enumeration for every PortMap built without a lister of
    // its own; an empty function restores it. For tests.
    static void setSystemDeviceLister(DeviceLister lister);

    // A USB or ACM adapter (/dev/ttyUSB*, /dev/ttyACM*): what a camera board
    // shows up as, unlike a board's own UART (/dev/ttyS*).
    static bool isAdapter(const QString& devicePath);

    // USB and ACM adapters first, then the rest; each group by name with
    // trailing numbers compared as numbers (ttyS2 before ttyS10).
    static QStringList ordered(QStringList devices);

    // The device path of COMn, or empty when COMn has none.
    QString devicePath(int n) const;

    // The device an open of COMn uses now: where its link leads now, or the
    // system device the number got when the map was read; empty when that
    // device is gone (or COMn never had one), when the link is a dead
    // simulator's, or when the device is a session's terminal now.
    QString openPath(int n) const;

    // Every port that has a device, by number.
    const QMap<int, QString>& ports() const { return m_ports; }

private:
    static const DeviceLister& processLister();

    QMap<int, QString> m_ports;
    QSet<int> m_linked;  // numbers a comN link names, with or without a device
};

}  // namespace varnock::serial
