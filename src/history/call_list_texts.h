#pragma once

#include "call_queries.h"

#include <QList>
#include <QString>

namespace tarvo {

// How the call list writes durations, money and its totals, in the window
// and on the web page alike.

// "0:02:05"; hours as many as there are.
QString durationText(qint64 seconds);
// "12,30 €" with the user's decimal separator.
QString costText(Currency cost);

// One figure of the totals with its caption: "Anrufe" and "8".
struct TotalsPart {
    QString caption;
    QString value;
};
// Calls, talk time, units and cost, in that order.
QList<TotalsPart> totalsParts(const CallTotals& totals);
// "Anrufe: 8   Gesprächszeit: 0:20:45   Einheiten: 19   Kosten: 2,37 €"
QString totalsText(const CallTotals& totals);

} // namespace tarvo
