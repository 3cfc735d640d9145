#pragma once

#include "call_queries.h"

#include <QList>
#include <QStringList>
#include <array>
#include <optional>

namespace tarvo {

// Everything the Auswertung shows for one filter, in the window and on the
// web page.
struct ReportData {
    static constexpr int kFrequentNumbers = 20;

    QList<TerminalMonth> months; // oldest first, terminals in order within a month
    std::array<qint64, 24> hours{};
    std::array<qint64, 7> weekdays{}; // Monday first
    QList<NumberCount> numbers;       // the most frequent, most calls first
    CallTotals totals;
    QStringList sites; // every site the history knows, for the filter's choice
};

// Asks the history for all of it; empty with the first German reason when
// one query fails or runs out of time.
std::optional<ReportData> gatherReportData(CallQueries& queries, const CallFilter& filter, QString* problem);

} // namespace tarvo
