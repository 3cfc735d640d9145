#pragma once

#include "call_queries.h"

#include <QList>
#include <QLocale>
#include <array>

class QChart;
class QPalette;

namespace tarvo {

// The Auswertung window's charts, made from the history's answers. Each
// function returns a new chart the caller owns; titles and axes German,
// numbers in the locale's form.

// One bar a month, stacked by terminal (a bar set per terminal that has
// calls), cost in euros.
QChart* costByMonthChart(const QList<TerminalMonth>& rows, const QLocale& locale);
// The same for the number of calls.
QChart* callsByMonthChart(const QList<TerminalMonth>& rows, const QLocale& locale);
QChart* callsByHourChart(const std::array<qint64, 24>& hours, const QLocale& locale);
QChart* callsByWeekdayChart(const std::array<qint64, 7>& weekdays, const QLocale& locale);

// Light or dark, after the lightness of the palette's window colour.
void followPalette(QChart& chart, const QPalette& palette);

} // namespace tarvo
