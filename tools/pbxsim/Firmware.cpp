/*
 * Converts a Firmware to and from its X.YZ text form.
 */
#include "pbxsim/Firmware.h"

#include <QRegularExpression>

namespace pbxsim {

std::optional<Firmware> Firmware::parse(const QString& text)
{
    // "2.05" parses to {2, 5}, while "2.5" and "02.05" are rejected.
    static const QRegularExpression pattern(QStringLiteral("^([1-9])\\.([0-9]{2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return Firmware {match.captured(1).toInt(), match.captured(2).toInt()};
}

QString Firmware::toString() const
{
    // The minor part is padded to two digits, so {1, 5} gives "1.05".
    return QStringLiteral("%1.%2").arg(major).arg(minor, 2, 10, QLatin1Char('0'));
}

} // namespace pbxsim
