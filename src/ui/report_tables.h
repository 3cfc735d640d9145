#pragma once

#include "call_queries.h"

#include <QList>
#include <QLocale>

class QTableWidget;

namespace tarvo {

class NumberDirectory;

// The Auswertung window's tables: read-only cells, numbers to the right.

// "Monat", "Endgerät", "Anrufe", "Kosten": a row per terminal and month.
void setUpMonthTable(QTableWidget& table);
void showMonthRows(QTableWidget& table, const QList<TerminalMonth>& rows, const QLocale& locale);

// "Rufnummer", "Name", "Anrufe"; names only with a directory.
void setUpNumberTable(QTableWidget& table);
void showFrequentNumbers(QTableWidget& table, const QList<NumberCount>& numbers, const NumberDirectory* directory,
                         const QLocale& locale);

} // namespace tarvo
