#pragma once

#include "call_queries.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarvo {

// The rows of terminal and month laid out for a chart: the months that have
// calls, oldest first, and per terminal with calls one value a month (0
// where it had none), terminals in order.
struct TerminalMonthGrid {
    struct Terminal {
        int terminal = 0;
        QList<double> values; // one per month
    };
    QStringList months; // "Jan. 2026"
    QList<Terminal> terminals;
};

// value: what a row adds to its terminal's month (its cost in euros, its calls).
TerminalMonthGrid terminalMonthGrid(const QList<TerminalMonth>& rows, double (*value)(const TerminalMonth&));

double costInEuros(const TerminalMonth& row);
double callCount(const TerminalMonth& row);

} // namespace tarvo
