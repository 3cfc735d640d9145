#pragma once

#include "call_filter.h"

#include <QDate>

namespace tarvo {

// The quick choices of the call list's date range, by the local calendar;
// weeks begin on Monday.
enum class DateChoice { Today, Yesterday, ThisWeek, ThisMonth, LastMonth, ThisYear };

struct DayRange {
    QDate first;
    QDate last; // inclusive
    friend bool operator==(const DayRange&, const DayRange&) = default;
};

DayRange dayRange(DateChoice choice, QDate today);

// Limits the filter to the calls begun on the local days first..last.
void limitToDays(CallFilter& filter, const DayRange& days);

} // namespace tarvo
