#pragma once
// A real pseudo-terminal for serial tests: the test plays the device on the
// master side, the code under test opens the slave path like a serial port.
//
// write() never blocks the caller: what the terminal cannot take yet (its
// input queue holds 4096 bytes) waits here and goes out from the Qt event
// loop as the reader makes room. Use it from the GUI thread of a Qt test;
// sendPaced() is for a writer thread of its own.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include <termios.h>

class QSocketNotifier;

namespace varnock::driver {

class PseudoTerminal {
public:
    // Opens a master and puts the line in raw mode (no echo, no line
    // editing). keepSlaveOpen holds one slave descriptor for the whole life,
    // so the line stays up while the code under test opens and closes it.
    explicit PseudoTerminal(bool keepSlaveOpen = true);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isValid() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }
    int masterFd() const { return m_master; }

    // Creates the link "comN" to the slave in the ports folder, replacing
    // one that is there; removed again on destruction.
    bool linkAs(int n);

    // Queues bytes for the device side to send; never blocks.
    void write(const QByteArray& bytes);
    // Sends every byte now, waiting for the reader, paced like an 8N1 line
    // at baud (0: as fast as the reader takes them). For a thread other than
    // the reader's; do not mix with write(). Returns the steady clock in ns
    // right after the last byte went, or -1 when the line failed or the
    // reader took nothing for 10 s.
    int64_t sendPaced(const std::vector<uint8_t>& bytes, uint32_t baud) const;
    // Bytes queued but not yet taken by the terminal.
    qint64 pending() const { return m_pending.size(); }
    // Runs the Qt event loop until all queued bytes are in the terminal.
    bool waitWritten(int timeoutMs = 10000);
    // Bytes in the terminal that the slave side has not read yet (needs the
    // kept slave descriptor; -1 without).
    int unreadBySlave() const;

    // What the other side set on the line: termios and the speed in baud
    // (also a rate without a B constant, such as 192000).
    termios lineAttributes() const;
    qint32 lineSpeed() const;

    // Hangs up: the slave side sees the device go away.
    void closeMaster();

private:
    void flush();

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QByteArray m_pending;
    std::unique_ptr<QSocketNotifier> m_writable;
    QString m_link;
};

}  // namespace varnock::driver
