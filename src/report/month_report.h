#pragma once

#include "call_queries.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

namespace tarvo {

struct TerminalFigures {
    int terminal = 0; // 21..28
    CallTotals totals;
    friend bool operator==(const TerminalFigures&, const TerminalFigures&) = default;
};

// The monthly cost report: every terminal's calls, talk time, units and
// cost in one month of one site, and their sum.
struct MonthReport {
    static constexpr int kFirstTerminal = 21;
    static constexpr int kTerminals = 8;

    QString site;
    QDate month; // its first day
    QList<TerminalFigures> terminals; // 21..28, also those without calls
    CallTotals totals;
};

// The calls of `base` that began in the given month, by the local clock.
CallFilter monthFilter(CallFilter base, QDate month);

// Empty with a German reason when the history fails or takes too long.
std::optional<MonthReport> gatherMonthReport(CallQueries& queries, const CallFilter& base, QDate month,
                                             const QString& site, QString* problem);

// "März 2026"; German whatever the locale, as every text of the program.
QString germanMonthName(QDate month);
// "Kostenbericht März 2026 – Zentrale"; without the dash part for no site.
QString monthReportTitle(const MonthReport& report);

// "2026-03", "03.2026" or "3.2026": the first day of that month; empty for
// anything else.
std::optional<QDate> monthFromText(const QString& text);

} // namespace tarvo
