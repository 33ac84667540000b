/*
 * Turns the settings text into a CommSettings and back. parse splits at the commas, trims the four
 * fields and checks them in turn, returning nothing at the first that fails, so a caller never
 * gets half-filled settings. toString writes the parity in lower case, and parse reads its text
 * back to the same values as long as the baud rate is positive.
 */
#include "serial/comm_settings.h"

#include <QStringList>

#include <algorithm>

namespace varnock::serial {

namespace {

std::optional<Parity> parityFrom(const QString& s)
{
    if (s.size() != 1)
        return std::nullopt;
    // toLatin1 gives 0 for a character outside Latin-1, which then falls to default.
    switch (s.at(0).toLower().toLatin1()) {
    case 'n': return Parity::None;
    case 'e': return Parity::Even;
    case 'o': return Parity::Odd;
    case 'm': return Parity::Mark;
    case 's': return Parity::Space;
    default: return std::nullopt;
    }
}

char parityLetter(Parity p)
{
    switch (p) {
    case Parity::Even: return 'e';
    case Parity::Odd: return 'o';
    case Parity::Mark: return 'm';
    case Parity::Space: return 's';
    case Parity::None: break;
    }
    return 'n';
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
    // toInt clears ok on overflow, so "3000000000" is refused; "0" converts and fails the next
    // test instead.
    s.baudRate = ok ? baud.toInt(&ok) : 0;
    if (!ok || s.baudRate <= 0)
        return std::nullopt;

    const auto parity = parityFrom(fields[1].trimmed());
    if (!parity)
        return std::nullopt;
    s.parity = *parity;

    // The size test comes first because at(0) needs a character. '5' to '8' then become 5 to 8,
    // the enumerators' own values.
    if (data.size() != 1 || data.at(0) < QLatin1Char('5') || data.at(0) > QLatin1Char('8'))
        return std::nullopt;
    s.dataBits = static_cast<DataBits>(data.at(0).digitValue());

    if (stop == QLatin1String("1"))
        s.stopBits = StopBits::One;
    else if (stop == QLatin1String("1.5"))
        s.stopBits = StopBits::OneAndHalf;
    else if (stop == QLatin1String("2"))
        s.stopBits = StopBits::Two;
    else
        return std::nullopt;
    return s;
}

QString CommSettings::toString() const
{
    const char* stop = stopBits == StopBits::Two ? "2" : stopBits == StopBits::OneAndHalf ? "1.5" : "1";
    return QStringLiteral("%1,%2,%3,%4")
        .arg(baudRate)
        .arg(QLatin1Char(parityLetter(parity)))
        .arg(static_cast<int>(dataBits))
        .arg(QLatin1String(stop));
}

}  // namespace varnock::serial
