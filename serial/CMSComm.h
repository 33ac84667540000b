#pragma once
// The serial control the dialog drives: a port number, an open flag, a
// settings text, receive properties and one event, OnComm, raised on the GUI
// thread. The device comes from the port map; the line is a SerialPort.
#include "serial/comm_settings.h"
#include "serial/port_map.h"
#include "serial/serial_port.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>
#include <stdexcept>

// A refused property access; what() is the text for the user.
class CommError : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};

class CMSComm : public QObject {
    Q_OBJECT
public:
    static constexpr short kEventReceive = 2;     // bytes wait
    static constexpr short kEventDeviceLost = 5;  // the line dropped: the device went away

    explicit CMSComm(QObject* parent = nullptr);
    ~CMSComm() override;

    // The port the next open uses: COMn of the port map.
    void SetCommPort(short nPort);
    short GetCommPort() const;

    // The map whose devices the opens use: the one the port list was filled
    // from. Without one, the first open reads the map and keeps it.
    void SetPortMap(const varnock::serial::PortMap& portMap);

    bool GetPortOpen() const;
    // true opens the device of CommPort; a missing, busy or forbidden device
    // throws CommError with the device's error text and leaves the port
    // closed. false closes.
    void SetPortOpen(bool bOpen);

    // "baud,parity,data,stop"; anything else throws CommError. Applied at once
    // when open, else at the next open; what the device refuses throws then
    // (1.5 stop bits need 5 data bits).
    void SetSettings(const QString& strSettings);
    QString GetSettings() const;

    void SetInputMode(long nMode);        // bytes either way; kept for the caller
    void SetRThreshold(short nThreshold); // OnComm(2) once this many bytes wait; 0: never
    void SetInputLen(short nLen);         // bytes an Input read takes; 0: all

    // The waiting bytes in arrival order, removed; empty on a closed port.
    QByteArray GetInput();

    // The code of the event being raised.
    short GetCommEvent() const;

signals:
    void OnComm();

private:
    void OnReadyRead();
    void OnDeviceLost();

    varnock::serial::SerialPort* m_pPort;
    std::optional<varnock::serial::PortMap> m_portMap;
    short m_nCommPort = 1;
    varnock::serial::CommSettings m_settings;
    long m_nInputMode = 0;
    short m_nRThreshold = 0;
    short m_nInputLen = 0;
    short m_nCommEvent = 0;
};
