#pragma once
// The serial control's settings text "baud,parity,data,stop", parsed and
// written back.
#include <QSerialPort>
#include <QString>

#include <optional>

namespace varnock::serial {

struct CommSettings {
    qint32 baudRate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;

    // Parity n/e/o/m/s (either case), data bits 5 to 8, stop bits 1, 1.5 or 2
    // and a positive baud rate; blanks around each field are allowed, since
    // the dialog writes its text with a trailing blank. Nothing otherwise.
    static std::optional<CommSettings> parse(const QString& text);

    // The canonical text, e.g. "115200,n,8,1".
    QString toString() const;
};

}  // namespace varnock::serial
