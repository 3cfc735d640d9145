/*
 * Turns call-list figures into display text: a duration as hours:minutes:seconds, a cost in euros
 * with the locale's decimal point, and the totals line built from both with locale-formatted
 * counts.
 */
#include "call_list_texts.h"

#include <QLocale>

namespace tarvo {

QString durationText(qint64 seconds)
{
    // Hours are neither padded nor wrapped at a day. For example, 90061 seconds gives 25:01:01.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString costText(Currency cost)
{
    return cost.format(2, QLocale().decimalPoint().at(0)) + QStringLiteral(" €");
}

QString totalsText(const CallTotals& totals)
{
    return QStringLiteral("Anrufe: %1    Gesprächszeit: %2    Einheiten: %3    Kosten: %4")
        .arg(QLocale().toString(totals.calls), durationText(totals.talkSeconds), QLocale().toString(totals.units),
             costText(totals.cost));
}

} // namespace tarvo
