/*
 * Makes the report views' labels and summary texts. Month and weekday names come from a fixed
 * German locale, while counts, talk time and money use the locale the caller passes.
 */
#include "report_texts.h"

#include "money_text.h"
#include "number_directory.h"

namespace tarvo {

namespace {
const QLocale kGerman(QLocale::German, QLocale::Germany);
} // namespace

QString shortMonthText(int year, int month)
{
    return kGerman.monthName(month, QLocale::ShortFormat) + QLatin1Char(' ') + QString::number(year);
}

QStringList hourLabels()
{
    QStringList labels;
    for (int hour = 0; hour < 24; ++hour)
        labels << QString::number(hour);
    return labels;
}

QStringList weekdayLabels()
{
    QStringList labels;
    // QLocale counts day 1 as Monday, so the list starts with Monday as ReportData's weekdays do.
    for (int day = 1; day <= 7; ++day)
        labels << kGerman.dayName(day, QLocale::ShortFormat);
    return labels;
}

QString callTotalsText(const CallTotals& totals, const QLocale& locale)
{
    return QStringLiteral("%1 Anrufe · %2 Gesprächszeit · %3 Einheiten · %4")
        .arg(locale.toString(totals.calls), talkTimeText(totals.talkSeconds), locale.toString(totals.units),
             moneyText(totals.cost, locale));
}

NumberShown numberShown(const QString& number, const NumberDirectory* directory)
{
    NumberShown shown{number, QString()};
    // With no directory, the number stays as given and the name is empty.
    if (!directory)
        return shown;
    const NumberLabel label = directory->label(number);
    // The place stands in for the name only when the phone book has no name; the number is
    // replaced only when the directory gives a display form.
    shown.name = label.name.isEmpty() ? label.place : label.name;
    if (!label.display.isEmpty())
        shown.number = label.display;
    return shown;
}

} // namespace tarvo
