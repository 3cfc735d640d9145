/*
 * Implements the shared text helpers: hexadecimal reading, padding to two places, and 1-based
 * deletion and extraction. The last two never fail on a bad position: they hand back the text
 * unchanged or empty.
 */
#include "text_routines.h"

namespace tarvo {

std::int16_t hex_wert(const QString& text)
{
    const QString t = text.trimmed();
    std::uint16_t value = 0;
    for (QChar c : t) {
        // Only ASCII digits count as digits. A-F counts in either case. Any other character gives
        // 0 but still shifts the value one place, so "1-" is 0x10.
        const int digit = (c.unicode() < 128 && c.isDigit()) ? c.digitValue()
            : (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F'))
                ? c.toUpper().unicode() - 'A' + 10
                : 0;
        value = static_cast<std::uint16_t>(value * 16 + digit);
    }
    return static_cast<std::int16_t>(value);
}

QString zwei_ziffern(std::int16_t value)
{
    const QString digits = QString::number(value);
    return value <= 9 && value >= 0 ? QLatin1Char('0') + digits : digits;
}

QString zwei_zeichen(const QString& text)
{
    const QString t = text.trimmed();
    return t.size() <= 1 ? QLatin1Char('0') + t : t;
}

QString zeichen_loeschen(const QString& text, int start, int count)
{
    // Positions are 1-based. A count reaching past the end removes up to the end, as
    // QString::remove clamps it.
    if (text.isEmpty() || start < 1 || count <= 0 || start > text.size())
        return text;
    QString result = text;
    result.remove(start - 1, count);
    return result;
}

QString teil_text(const QString& text, int start, int length)
{
    // mid clamps the length, so start 1 with a length beyond the end gives the whole rest of the
    // text.
    if (start < 1 || start > text.size() || length <= 0)
        return QString();
    return text.mid(start - 1, length);
}

} // namespace tarvo
