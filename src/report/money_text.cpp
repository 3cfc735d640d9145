#include "money_text.h"

namespace tarvo {

namespace {

// The whole part's digits with the locale's thousands separator.
QString grouped(const QString& digits, const QLocale& locale)
{
    if (locale.numberOptions() & QLocale::OmitGroupSeparator)
        return digits;
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += locale.groupSeparator();
        out += digits[i];
    }
    return out;
}

} // namespace

QString moneyText(Currency amount, const QLocale& locale)
{
    const bool negative = amount < Currency();
    const QString plain = (negative ? Currency() - amount : amount).format(2, QLatin1Char('.'));
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    const QString number = grouped(plain.left(point), locale) + locale.decimalPoint() + plain.mid(point + 1);
    // The locale's pattern for money (where the symbol and the sign go),
    // with our exact digits in place of its own.
    const double sample = negative ? -1.0 : 1.0;
    QString pattern = locale.toCurrencyString(sample, QStringLiteral("€"), 2);
    const QString sampleDigits = locale.toString(1.0, 'f', 2);
    const qsizetype at = pattern.indexOf(sampleDigits);
    if (at < 0)
        return (negative ? QStringLiteral("-") : QString()) + number + QStringLiteral(" €");
    return pattern.replace(at, sampleDigits.size(), number);
}

QString talkTimeText(qint64 seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace tarvo
