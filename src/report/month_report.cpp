/*
 * Builds the monthly cost report from the call history and makes the texts that name it.
 * gatherMonthReport narrows the caller's filter to one calendar month through monthFilter and asks
 * the history for the month's totals. It then asks once for each terminal 21..28, and the first
 * failing query ends it with the reason left in problem. monthFromText turns a typed month into
 * the first day of that month, which gatherMonthReport and the title work from.
 */
#include "month_report.h"

#include <QRegularExpression>

namespace tarvo {

CallFilter monthFilter(CallFilter base, QDate month)
{
    const QDate first(month.year(), month.month(), 1);
    // until is midnight of the next month's first day, and addMonths carries December over into
    // the next year: March 2026 gives 1 Mar 00:00 to 1 Apr 00:00, and December 2026 ends at 1 Jan
    // 2027.
    base.from = first.startOfDay();
    base.until = first.addMonths(1).startOfDay();
    return base;
}

std::optional<MonthReport> gatherMonthReport(CallQueries& queries, const CallFilter& base, QDate month,
                                             const QString& site, QString* problem)
{
    MonthReport report;
    report.site = site;
    report.month = QDate(month.year(), month.month(), 1);
    // The terminal loop below reuses this filter, so each terminal query keeps the month range and
    // the base's other conditions and only its terminal is overwritten.
    CallFilter filter = monthFilter(base, report.month);
    const auto totals = queries.totals(filter, problem);
    if (!totals)
        return std::nullopt;
    report.totals = *totals;
    for (int n = 0; n < MonthReport::kTerminals; ++n) {
        const int terminal = MonthReport::kFirstTerminal + n;
        // A filter for another terminal leaves this one empty.
        if (base.terminal && *base.terminal != terminal) {
            report.terminals.append(TerminalFigures{terminal, CallTotals{}});
            continue;
        }
        filter.terminal = terminal;
        const auto figures = queries.totals(filter, problem);
        if (!figures)
            return std::nullopt;
        report.terminals.append(TerminalFigures{terminal, *figures});
    }
    return report;
}

QString germanMonthName(QDate month)
{
    return QLocale(QLocale::German, QLocale::Germany).standaloneMonthName(month.month()) + QLatin1Char(' ')
        + QString::number(month.year());
}

QString monthReportTitle(const MonthReport& report)
{
    const QString title = QStringLiteral("Kostenbericht ") + germanMonthName(report.month);
    return report.site.isEmpty() ? title : title + QStringLiteral(" – ") + report.site;
}

std::optional<QDate> monthFromText(const QString& text)
{
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})$"));
    static const QRegularExpression german(QStringLiteral("^(\\d{1,2})\\.(\\d{4})$"));
    const QString trimmed = text.trimmed();
    int year = 0;
    int month = 0;
    if (const auto m = iso.match(trimmed); m.hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
    } else if (const auto g = german.match(trimmed); g.hasMatch()) {
        month = g.captured(1).toInt();
        year = g.captured(2).toInt();
    } else {
        return std::nullopt;
    }
    // QDate rejects month 0 or 13 as invalid, so "13.2026" matches the German form but still gives
    // empty, as does any year before 1900.
    const QDate first(year, month, 1);
    if (!first.isValid() || year < 1900)
        return std::nullopt;
    return first;
}

} // namespace tarvo
