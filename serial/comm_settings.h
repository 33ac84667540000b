#pragma once
// The serial control's settings text "baud,parity,data,stop", parsed and
// written back.
#include <QString>

#include <optional>

namespace varnock::serial {

enum class Parity { None, Even, Odd, Mark, Space };
enum class DataBits { Five = 5, Six = 6, Seven = 7, Eight = 8 };
enum class StopBits { One, OneAndHalf, Two };

struct CommSettings {
    qint32 baudRate = 9600;
    Parity parity = Parity::None;
    DataBits dataBits = DataBits::Eight;
    StopBits stopBits = StopBits::One;

    // Parity n/e/o/m/s (either case), data bits 5 to 8, stop bits 1, 1.5 or 2
    // and a positive baud rate; blanks around each field are allowed, since
    // the dialog writes its text with a trailing blank. Nothing otherwise.
    static std::optional<CommSettings> parse(const QString& text);

    // The canonical text, e.g. "115200,n,8,1".
    QString toString() const;
};

}  // namespace varnock::serial
