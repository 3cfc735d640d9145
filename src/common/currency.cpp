/*
 * Reads and writes Currency amounts as text. Both parsers scan a sign, ASCII integer digits and
 * optional fraction digits, then hand the digit strings to toCurrency; fromLenientText stops
 * quietly at the first character it cannot use, while parse refuses the text unless every
 * character is used. toStoreText and format write the raw ten-thousandths back out, relying on the
 * raw value never being below -max() so its magnitude can always be taken by negation.
 */
#include "currency.h"

#include <algorithm>
#include <cstdio>

namespace tarvo {

namespace {

// Digits of "int[.frac]" as money, rounding half away from zero at the fifth
// decimal; more digits than the type holds give max().
Currency toCurrency(const QString& intDigits, const QString& fracDigits, bool negative)
{
    Currency value;
    for (QChar c : intDigits)
        value = value * 10 + Currency::fromUnits(c.digitValue());
    std::int64_t frac = 0;
    // Only the first four fraction digits count and the fifth decides the rounding: "1.23456"
    // gives 2345 + 1, raw 12346; "0.99995" carries over to raw 10000.
    for (int i = 0; i < 4; ++i)
        frac = frac * 10 + (i < fracDigits.size() ? fracDigits.at(i).digitValue() : 0);
    if (fracDigits.size() > 4 && fracDigits.at(4).digitValue() >= 5)
        ++frac;
    value = value + Currency::fromRaw(frac);
    // Rounding runs on the magnitude before the sign is applied, which makes it half away from
    // zero; a saturated max() turns into -max().
    return negative ? Currency() - value : value;
}

} // namespace

Currency Currency::fromLenientText(const QString& text)
{
    int i = 0;
    // Only spaces are skipped, and "+" is taken as well as "-"; "abc" yields no digits and so 0.
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    QString intDigits, fracDigits;
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128)
        intDigits += text.at(i++);
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128)
            fracDigits += text.at(i++);
    }
    return toCurrency(intDigits, fracDigits, negative);
}

std::optional<Currency> Currency::parse(const QString& input)
{
    const QString text = input.trimmed();
    int i = 0;
    bool negative = false;
    if (i < text.size() && text.at(i) == QLatin1Char('-')) {
        negative = true;
        ++i;
    }
    QString intDigits, fracDigits;
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128)
        intDigits += text.at(i++);
    if (i < text.size() && (text.at(i) == QLatin1Char('.') || text.at(i) == QLatin1Char(','))) {
        ++i;
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128)
            fracDigits += text.at(i++);
    }
    // Trailing text, no digit at all, or more than 12 integer digits is refused; "5." and ",5"
    // pass, "+1" and "-" do not.
    if (i != text.size() || (intDigits.isEmpty() && fracDigits.isEmpty()) || intDigits.size() > 12)
        return std::nullopt;
    return toCurrency(intDigits, fracDigits, negative);
}

QString Currency::toStoreText() const
{
    const std::int64_t magnitude = m_raw < 0 ? -m_raw : m_raw;
    QString text = m_raw < 0 ? QStringLiteral("-") : QString();
    const std::int64_t whole = magnitude / 10000;
    QString frac = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    // Raw 1200 gives ".12", raw -30000 gives "-3", raw 0 gives "0".
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    if (whole != 0 || frac.isEmpty())
        text += QString::number(whole);
    if (!frac.isEmpty())
        text += QLatin1Char('.') + frac;
    return text;
}

QString Currency::format(int decimals, QChar separator, int minIntegerDigits) const
{
    decimals = qBound(0, decimals, 4);
    std::int64_t scale = 1;
    for (int i = decimals; i < 4; ++i)
        scale *= 10;
    const bool negative = m_raw < 0;
    std::int64_t magnitude = negative ? -m_raw : m_raw;
    // Round half away from zero; adding scale / 2 first would overflow at max().
    magnitude = magnitude / scale + ((magnitude % scale) * 2 >= scale ? 1 : 0);
    std::int64_t unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    // By hand: QString::arg costs more than the rest, and a CSV export
    // formats a million amounts.
    char digits[48];
    // The buffer holds up to 30 padding digits or the 19 digits of the largest int64.
    const int integerLength = std::snprintf(digits, sizeof digits, "%0*lld", std::clamp(minIntegerDigits, 0, 30),
                                            static_cast<long long>(magnitude / unit));
    QString text;
    text.reserve(integerLength + decimals + 2);
    // Tested after rounding, so raw -10 at two decimals prints "0.00" without a minus.
    if (negative && magnitude != 0)
        text += QLatin1Char('-');
    text += QLatin1StringView(digits, integerLength);
    if (decimals > 0) {
        text += separator;
        const int fractionLength =
            std::snprintf(digits, sizeof digits, "%0*lld", decimals, static_cast<long long>(magnitude % unit));
        text += QLatin1StringView(digits, fractionLength);
    }
    return text;
}

} // namespace tarvo
