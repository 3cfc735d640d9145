/*
 * Writes durations, money and call totals as text; totalsText joins the captioned figures from
 * totalsParts, so it shows the same figures in the same order as any other user of totalsParts.
 */
#include "call_list_texts.h"

#include <QLocale>
#include <QStringList>

namespace tarvo {

QString durationText(qint64 seconds)
{
    // Hours are neither padded nor capped; minutes and seconds get two digits. Example: 7505
    // seconds gives 7505/3600 = 2, (7505/60)%60 = 5 and 7505%60 = 5, so "2:05:05".
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString costText(Currency cost)
{
    // Only the first character of the locale's decimal point is passed to format.
    return cost.format(2, QLocale().decimalPoint().at(0)) + QStringLiteral(" €");
}

QList<TotalsPart> totalsParts(const CallTotals& totals)
{
    return {
        {QStringLiteral("Anrufe"), QLocale().toString(totals.calls)},
        {QStringLiteral("Gesprächszeit"), durationText(totals.talkSeconds)},
        {QStringLiteral("Einheiten"), QLocale().toString(totals.units)},
        {QStringLiteral("Kosten"), costText(totals.cost)},
    };
}

QString totalsText(const CallTotals& totals)
{
    QStringList parts;
    for (const TotalsPart& part : totalsParts(totals))
        parts << part.caption + QStringLiteral(": ") + part.value;
    return parts.join(QStringLiteral("    "));
}

} // namespace tarvo
