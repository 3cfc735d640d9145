#pragma once

#include "call_queries.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace tarvo {

class NumberDirectory;

// The texts the Auswertung shows, in the window and on the web page alike:
// German whatever the locale, numbers and money in the locale's form.

// "Jan. 2026": a month's short German name.
QString shortMonthText(int year, int month);
// "0" .. "23".
QStringList hourLabels();
// The short German weekday names, Monday first.
QStringList weekdayLabels();

// "12 Anrufe · 0:20:00 Gesprächszeit · 7 Einheiten · 1,20 €".
QString callTotalsText(const CallTotals& totals, const QLocale& locale);

// A frequent number as shown: readable where the directory can read it,
// with the phone book's name, else its place. Digits only without one.
struct NumberShown {
    QString number;
    QString name;
};
NumberShown numberShown(const QString& number, const NumberDirectory* directory);

} // namespace tarvo
