#pragma once

#include "call_filter.h"
#include "report_data.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QUrlQuery>
#include <optional>

namespace tarvo {

class NumberDirectory;

// The web page "Auswertung" (the body inside <main>, UTF-8): the filter form
// (GET /auswertung, see web_call_filter.h), the totals, cost and calls per
// terminal and month, calls by hour and by weekday, each as a table and an
// SVG chart, the most frequent numbers, and the form that downloads a month's
// cost report (GET /auswertung/monatsbericht.pdf?monat=YYYY-MM&standort=...,
// with the filter's terminal, kind and search). The same figures, headings
// and texts as the window frm_auswertung.
//
// Classes for the stylesheet besides the charts' (svg_bar_chart.h):
// filter-form, report-form, totals, problem, empty, report-section,
// report-table, number (a cell with a figure), chart-figure.
class ReportPage {
public:
    // query: as asked, so the form shows it again; filter: what it gave
    // (none when it was refused), for the month the report form suggests.
    ReportPage(QUrlQuery query, std::optional<CallFilter> filter, QDate today, QLocale locale,
               const NumberDirectory* directory);

    QByteArray withFigures(const ReportData& data) const;
    // The form and the German reason, no figures.
    QByteArray withProblem(const QString& problem) const;

private:
    QString filterForm(const QStringList& sites) const;
    QString monthReportForm(const QStringList& sites) const;
    QString figures(const ReportData& data) const;
    QString value(const char* key) const;

    QUrlQuery m_query;
    std::optional<CallFilter> m_filter;
    QDate m_today;
    QLocale m_locale;
    const NumberDirectory* m_directory;
};

} // namespace tarvo
