/*
 * Maps each quick date choice to an inclusive range of local days ending at today, and widens such
 * a range to the filter's half-open span of local midnights.
 */
#include "date_choices.h"

namespace tarvo {

DayRange dayRange(DateChoice choice, QDate today)
{
    const QDate monthStart(today.year(), today.month(), 1);
    switch (choice) {
    case DateChoice::Today:
        return {today, today};
    case DateChoice::Yesterday:
        return {today.addDays(-1), today.addDays(-1)};
    case DateChoice::ThisWeek:
        // dayOfWeek counts Monday as 1, so on a Wednesday (3) the week starts two days back.
        return {today.addDays(1 - today.dayOfWeek()), today};
    case DateChoice::ThisMonth:
        return {monthStart, today};
    case DateChoice::LastMonth:
        return {monthStart.addMonths(-1), monthStart.addDays(-1)};
    case DateChoice::ThisYear:
        return {QDate(today.year(), 1, 1), today};
    }
    return {today, today};
}

void limitToDays(CallFilter& filter, const DayRange& days)
{
    // Local midnights: a day of 23 or 25 hours at a clock change stays one day.
    filter.from = days.first.startOfDay();
    filter.until = days.last.addDays(1).startOfDay();
}

} // namespace tarvo
