/*
 * Lays the history's terminal-month rows out as a grid for charts: one label per month that occurs
 * and, per terminal, one value per month with 0 where it had no row. The value function decides
 * what a row adds, its cost in euros or its call count.
 */
#include "terminal_month_grid.h"

#include "report_texts.h"

#include <map>
#include <utility>
#include <vector>

namespace tarvo {

TerminalMonthGrid terminalMonthGrid(const QList<TerminalMonth>& rows, double (*value)(const TerminalMonth&))
{
    std::vector<std::pair<int, int>> months; // (year, month), oldest first as the rows come
    std::map<int, std::map<std::pair<int, int>, double>> byTerminal;
    for (const TerminalMonth& row : rows) {
        const std::pair<int, int> month{row.year, row.month};
        // Only the last month seen is compared, so this relies on the rows arriving grouped by
        // month, oldest first.
        if (months.empty() || months.back() != month)
            months.push_back(month);
        // Rows sharing a terminal and a month are summed, and operator[] creates the terminal's
        // map on first use.
        byTerminal[row.terminal][month] += value(row);
    }
    TerminalMonthGrid grid;
    for (const auto& [year, month] : months)
        grid.months << shortMonthText(year, month);
    // std::map iterates in key order, so the terminals come out in ascending order.
    for (const auto& [terminal, values] : byTerminal) {
        TerminalMonthGrid::Terminal column{terminal, {}};
        for (const auto& month : months) {
            const auto found = values.find(month);
            column.values.append(found == values.end() ? 0.0 : found->second);
        }
        grid.terminals.append(column);
    }
    return grid;
}

double costInEuros(const TerminalMonth& row)
{
    // Raw cost counts ten-thousandths of a euro: 12345 becomes 1.2345.
    return row.cost.raw() / 10000.0;
}

double callCount(const TerminalMonth& row)
{
    return static_cast<double>(row.calls);
}

} // namespace tarvo
