#include "serial/comm_settings.h"

#include <QStringList>

#include <algorithm>

namespace varnock::serial {

namespace {

std::optional<QSerialPort::Parity> parityFrom(const QString& s)
{
    if (s.size() != 1)
        return std::nullopt;
    switch (s.at(0).toLower().toLatin1()) {
    case 'n': return QSerialPort::NoParity;
    case 'e': return QSerialPort::EvenParity;
    case 'o': return QSerialPort::OddParity;
    case 'm': return QSerialPort::MarkParity;
    case 's': return QSerialPort::SpaceParity;
    default: return std::nullopt;
    }
}

char parityLetter(QSerialPort::Parity p)
{
    switch (p) {
    case QSerialPort::EvenParity: return 'e';
    case QSerialPort::OddParity: return 'o';
    case QSerialPort::MarkParity: return 'm';
    case QSerialPort::SpaceParity: return 's';
    default: return 'n';
    }
}

}  // namespace

std::optional<CommSettings> CommSettings::parse(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 4)
        return std::nullopt;
    const QString baud = fields[0].trimmed();
    const QString data = fields[2].trimmed();
    const QString stop = fields[3].trimmed();

    CommSettings s;
    // Digits only: toInt alone would also take a sign or a "0x".
    bool ok = !baud.isEmpty() && std::all_of(baud.begin(), baud.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    s.baudRate = ok ? baud.toInt(&ok) : 0;
    if (!ok || s.baudRate <= 0)
        return std::nullopt;

    const auto parity = parityFrom(fields[1].trimmed());
    if (!parity)
        return std::nullopt;
    s.parity = *parity;

    if (data.size() != 1 || data.at(0) < QLatin1Char('5') || data.at(0) > QLatin1Char('8'))
        return std::nullopt;
    s.dataBits = static_cast<QSerialPort::DataBits>(data.at(0).digitValue());

    if (stop == QLatin1String("1"))
        s.stopBits = QSerialPort::OneStop;
    else if (stop == QLatin1String("1.5"))
        s.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == QLatin1String("2"))
        s.stopBits = QSerialPort::TwoStop;
    else
        return std::nullopt;
    return s;
}

QString CommSettings::toString() const
{
    const char* stop = stopBits == QSerialPort::TwoStop ? "2" : stopBits == QSerialPort::OneAndHalfStop ? "1.5" : "1";
    return QStringLiteral("%1,%2,%3,%4")
        .arg(baudRate)
        .arg(QLatin1Char(parityLetter(parity)))
        .arg(static_cast<int>(dataBits))
        .arg(QLatin1String(stop));
}

}  // namespace varnock::serial
