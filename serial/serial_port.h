#pragma once
// A serial line opened by its path, for the serial control and the tools: the
// one place that knows the system's serial API (QSerialPort on POSIX, the
// Win32 communications API on Windows).
//
// The bytes come one of two ways:
// - Events: the port reads in the background and raises readyRead() on the
//   thread it lives in; read() and readAll() take the bytes. At most
//   kReadBufferSize bytes wait unread; beyond that the port stops reading.
//   What the device sends meanwhile waits in the system's queue while there
//   is room: a pseudo-terminal then holds its writer back, but a real line
//   has no flow control, and once the driver's queue is full its bytes are
//   lost (on Windows ClearCommError reports them: CE_RXOVER, CE_OVERRUN).
// - Direct: the user reads and writes handle() itself and runs no event loop
//   over the port; readyRead() and lost() never come, read() finds nothing.
//   POSIX: handle() is the descriptor, non-blocking and raw with VMIN = 0:
//   a read returns at once, 0 bytes when nothing waits; a write returns at
//   once, EAGAIN when the line is full. A hung-up line polls POLLHUP.
//   Windows: handle() is a HANDLE opened without FILE_FLAG_OVERLAPPED whose
//   COMMTIMEOUTS are ReadIntervalTimeout = MAXDWORD, WriteTotalTimeoutConstant
//   = 100 ms and every other field 0: ReadFile returns at once with what
//   waits (0 bytes when nothing does) and WriteFile returns once every byte
//   is queued or after 100 ms with fewer (a device that stopped reading).
//   ClearCommError tells what waits (cbInQue), what is still to go out
//   (cbOutQue) and the losses since it was last asked. A device that went
//   away shows as ClearCommError failing, or as its COM name gone (some
//   drivers read 0 bytes for ever after an unplugging): under Wine a hung-up
//   pseudo-terminal keeps reading 0 bytes without an error, while
//   ClearCommError, GetCommState and WriteFile fail with ERROR_NOT_READY.
#include "serial/comm_settings.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace varnock::serial {

class SerialPort : public QObject {
    Q_OBJECT
public:
    enum class Access { Read, Write, ReadWrite };
    enum class Delivery { Events, Direct };

    // What Events delivery keeps unread at most: 54 s of 192000 baud and far
    // beyond one receive event's read at full speed, so a slow tick loses
    // nothing, while a starved event loop cannot grow it without end.
    static constexpr qint64 kReadBufferSize = qint64{1} << 20;

    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the device exclusively, raw and without flow control, as this
    // port was set last (9600 8N1 at first on Windows; POSIX keeps what
    // QSerialPort was given). A device that is missing, held by another program
    // or not ours to open is refused: false, and errorString() says why.
    bool open(const QString& path, Access access, Delivery delivery);
    // The same with `settings` taken in the same step: the line has its rate
    // before DTR goes up and before what waits is thrown away, so nothing
    // read at another rate is kept. Settings it cannot have refuse the open.
    bool open(const QString& path, Access access, Delivery delivery, const CommSettings& settings);
    // Closes; what waited unread is gone. Nothing when closed.
    void close();
    bool isOpen() const;

    // Sets rate, parity, data and stop bits of the open line. Empty when the
    // line took them, else why not (1.5 stop bits need 5 data bits, or the
    // device refused one; it keeps what it did take).
    QString apply(const CommSettings& settings);
    // USB adapters that wait for DTR start sending once it is up. A line
    // without one (a pseudo-terminal) refuses, harmlessly: no error is kept.
    void setDataTerminalReady(bool on);

    // Why the last open or setting failed.
    QString errorString() const;

    // Events delivery: the bytes that wait, in arrival order.
    qint64 bytesAvailable() const;
    QByteArray read(qint64 maxSize);
    QByteArray readAll();
    // Takes in what the device holds now, without waiting for the event
    // loop, so that a read right after the open really empties the line.
    // Raises no readyRead() of its own.
    void fetchWaiting();

    // The descriptor or HANDLE, for Direct users; -1 when closed.
    std::intptr_t handle() const;
    // Bytes written but not yet gone to the line or taken by the other side.
    std::size_t pendingOutput() const;

signals:
    // Events delivery: new bytes wait.
    void readyRead();
    // Events delivery: the device went away (a hang-up, unplugged); the port
    // is closed already. Always queued: never raised from inside a call of ours.
    void lost();

private:
    // Why the line cannot have `settings` whatever the device; empty when it can.
    static QString refusal(const CommSettings& settings);
    QString applyToLine(const CommSettings& settings);

    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace varnock::serial
