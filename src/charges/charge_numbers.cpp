/*
 * Reads and formats the charge dialog's numbers. readInteger rounds decimal text to a whole number
 * by hand, while readFactor and readAmount pass the text to Currency::parse. The text functions
 * format through Currency::format or QString::number, and chargeDecimalSeparator supplies the
 * separator that readAmount, factorText and amountText take.
 */
#include "charge_numbers.h"

#include <QRegularExpression>

namespace tarvo {

namespace {

// Keeps every readable whole number and its rounding inside 64 bits.
constexpr int kMaxZiffern = 18;

// Only ASCII digits; QChar::isDigit would also accept digits of other scripts.
bool ziffer(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QChar chargeDecimalSeparator(const QLocale& locale)
{
    // The C locale stands for no language set, so German applies.
    if (locale.language() == QLocale::C)
        return QLatin1Char(',');
    const QString point = locale.decimalPoint();
    return point.isEmpty() ? QLatin1Char(',') : point.at(0);
}

std::optional<std::int64_t> readInteger(const QString& input)
{
    const QString text = input.trimmed();
    const int n = static_cast<int>(text.size());
    int i = 0;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    std::int64_t whole = 0;
    int wholeDigits = 0;
    // At most 18 digits stay below 2^63 even after whole * 10 + digit and the rounding increment.
    for (; i < n && ziffer(text.at(i)); ++i) {
        if (++wholeDigits > kMaxZiffern)
            return std::nullopt;
        whole = whole * 10 + text.at(i).digitValue();
    }
    QString frac;
    // Fraction digits are kept as text only to decide the rounding, so any number of them is
    // accepted.
    if (i < n && (text.at(i) == QLatin1Char('.') || text.at(i) == QLatin1Char(','))) {
        for (++i; i < n && ziffer(text.at(i)); ++i)
            frac += text.at(i);
    }
    // Rejects trailing characters and text that is only a sign or a separator; ",5" still passes
    // and rounds to 0.
    if (i != n || (wholeDigits == 0 && frac.isEmpty()))
        return std::nullopt;
    if (!frac.isEmpty()) {
        const int first = frac.at(0).digitValue();
        bool beyondHalf = false;
        for (int k = 1; k < frac.size(); ++k)
            beyondHalf = beyondHalf || frac.at(k) != QLatin1Char('0');
        // "2,5" stays 2, "2,51" gives 3, "3,5" gives 4.
        if (first > 5 || (first == 5 && (beyondHalf || whole % 2 != 0)))
            ++whole;
    }
    // The sign is applied after rounding, so "-2,6" gives -3 and "-2,5" gives -2.
    return negative ? -whole : whole;
}

bool isTariffFactor(Currency faktor)
{
    // Currency() is zero, so the accepted range is -kMaxCostFactor to kMaxCostFactor inclusive.
    return faktor <= kMaxCostFactor && Currency() - kMaxCostFactor <= faktor;
}

std::optional<Currency> readFactor(const QString& input)
{
    // The shape Currency::parse takes, whatever the number of digits: a
    // number too long for it is too large, not a typo.
    static const QRegularExpression kNumber(QStringLiteral("^-?(?=[.,]?[0-9])[0-9]*(?:[.,][0-9]*)?$"));
    const QString text = input.trimmed();
    // "abc" yields 0, but a well-formed number that Currency::parse refuses, such as one with too
    // many digits, yields empty.
    if (!kNumber.match(text).hasMatch())
        return Currency();
    const std::optional<Currency> faktor = Currency::parse(text);
    if (!faktor || !isTariffFactor(*faktor))
        return std::nullopt;
    return faktor;
}

std::optional<Currency> readAmount(const QString& text, QChar trenner)
{
    QString plain = text;
    plain.replace(trenner, QLatin1Char(','));
    return Currency::parse(plain);
}

QString unitsText(std::int64_t einheiten)
{
    const QString digits = QString::number(einheiten);
    // 130 gives " 130" and -5 gives "-5".
    return einheiten < 0 ? digits : QLatin1Char(' ') + digits;
}

QString factorText(Currency faktor, QChar trenner)
{
    return faktor.format(3, trenner, 1);
}

QString amountText(Currency betrag, QChar trenner)
{
    return betrag.format(2, trenner, 1);
}

} // namespace tarvo
