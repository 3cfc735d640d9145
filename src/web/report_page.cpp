/*
 * Builds the HTML of the report page from the request's query, the parsed filter and the computed
 * ReportData. The page has three parts: a GET form that shows the query's values again, the
 * figures, and a form that asks for a month's PDF report. The figures are the totals, bar charts
 * with tables per terminal and month, by hour and by weekday, and the frequent numbers. Query
 * values are read through formValue, and text from the query or the data passes through e() before
 * it reaches the markup. withFigures gives the full page; withProblem gives the filter form and an
 * error.
 */
#include "report_page.h"

#include "money_text.h"
#include "report_texts.h"
#include "svg_bar_chart.h"
#include "terminal_month_grid.h"
#include "web_call_filter.h"

namespace tarvo {

namespace {

// value is what the form submits and caption is what it shows. An empty value stands for "no
// restriction".
struct Choice {
    QString value;
    QString caption;
};

QString e(const QString& text)
{
    // toHtmlEscaped replaces <, >, & and ", so values can sit inside double-quoted attributes.
    return text.toHtmlEscaped();
}

QString selectField(const QString& caption, const QString& name, const QList<Choice>& choices, const QString& chosen)
{
    // The name goes in unescaped; every caller passes a literal.
    QString html = QStringLiteral("<label>%1 <select name=\"%2\">").arg(e(caption), name);
    for (const Choice& choice : choices)
        html += QStringLiteral("<option value=\"%1\"%2>%3</option>")
                    .arg(e(choice.value), choice.value == chosen ? QStringLiteral(" selected") : QString(),
                         e(choice.caption));
    return html + QStringLiteral("</select></label>\n");
}

QString inputField(const QString& caption, const QString& type, const QString& name, const QString& value,
                   const QString& extra = QString())
{
    // extra is inserted raw into the tag, for attributes such as required or placeholder.
    return QStringLiteral("<label>%1 <input type=\"%2\" name=\"%3\" value=\"%4\"%5></label>\n")
        .arg(e(caption), type, name, e(value), extra);
}

QString hiddenField(const QString& name, const QString& value)
{
    // An empty value gives no field at all, so the PDF request leaves the key out instead of
    // sending it empty.
    return value.isEmpty() ? QString()
                           : QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">\n").arg(name, e(value));
}

QList<Choice> terminalChoices()
{
    QList<Choice> choices{{QString(), QStringLiteral("Alle")}};
    // After the empty "Alle" come terminals 21 to 28, each with the number as both value and
    // caption.
    for (int terminal = 21; terminal <= 28; ++terminal)
        choices.append({QString::number(terminal), QString::number(terminal)});
    return choices;
}

QList<Choice> kindChoices()
{
    QList<Choice> choices{{QString(), QStringLiteral("Alle")}};
    for (CallKind kind : {CallKind::Outgoing, CallKind::Incoming, CallKind::Internal, CallKind::Missed})
        choices.append({callKindName(kind), callKindName(kind)});
    return choices;
}

QList<Choice> siteChoices(const QStringList& sites, const QString& chosen, const QString& allCaption)
{
    QList<Choice> choices{{QString(), allCaption}};
    for (const QString& site : sites)
        choices.append({site, site});
    // This keeps the chosen site selectable, so the select does not fall back to "Alle" when the
    // form is sent again.
    if (!chosen.isEmpty() && !sites.contains(chosen))
        choices.append({chosen, chosen}); // asked for, though the history has none of it
    return choices;
}

// A table: the headings, then the rows; columns flagged in `numbers` hold figures.
QString table(const QStringList& headings, const QList<QStringList>& rows, const QList<bool>& numbers)
{
    QString html = QStringLiteral("<table class=\"report-table\"><thead><tr>");
    for (qsizetype c = 0; c < headings.size(); ++c)
        html += QStringLiteral("<th scope=\"col\"%1>%2</th>")
                    .arg(numbers.value(c) ? QStringLiteral(" class=\"number\"") : QString(), e(headings[c]));
    html += QStringLiteral("</tr></thead><tbody>\n");
    for (const QStringList& row : rows) {
        html += QStringLiteral("<tr>");
        // Each row writes as many cells as it has, whatever the number of headings.
        for (qsizetype c = 0; c < row.size(); ++c)
            html += QStringLiteral("<td%1>%2</td>")
                        .arg(numbers.value(c) ? QStringLiteral(" class=\"number\"") : QString(), e(row[c]));
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</tbody></table>\n");
}

QString section(const QString& heading, const QString& content)
{
    // The heading is escaped but content is not; callers pass markup they have already built.
    return QStringLiteral("<section class=\"report-section\">\n<h2>%1</h2>\n%2</section>\n").arg(e(heading), content);
}

QString chartFigure(const SvgBarChart& chart)
{
    // The chart's SVG bytes are read as UTF-8 and put inline in the page.
    return QStringLiteral("<figure class=\"chart-figure\">") + QString::fromUtf8(chart.svg())
        + QStringLiteral("</figure>\n");
}

// Cost or calls per terminal and month: the chart stacked by terminal as
// the window draws it, and the window's table rows with the one figure.
QString byMonthSection(const ReportData& data, const QString& heading, SvgBarChart::Values form,
                       double (*value)(const TerminalMonth&), const QString& valueHeading,
                       QString (*valueText)(const TerminalMonth&, const QLocale&), const QLocale& locale)
{
    if (data.months.isEmpty())
        return section(heading, QStringLiteral("<p class=\"empty\">Keine Anrufe.</p>\n"));
    // The chart draws one series per terminal over grid.months, while the table has one row per
    // entry of data.months, in that order.
    const TerminalMonthGrid grid = terminalMonthGrid(data.months, value);
    SvgBarChart chart(heading, grid.months, form, locale);
    for (const TerminalMonthGrid::Terminal& terminal : grid.terminals)
        chart.addSeries(QStringLiteral("Endgerät %1").arg(terminal.terminal), terminal.values);
    QList<QStringList> rows;
    for (const TerminalMonth& row : data.months)
        rows.append({shortMonthText(row.year, row.month), QString::number(row.terminal), valueText(row, locale)});
    return section(heading, chartFigure(chart)
                                + table({QStringLiteral("Monat"), QStringLiteral("Endgerät"), valueHeading}, rows,
                                        {false, true, true}));
}

// N comes from the array (hours or weekdays). A label missing from categories gives an empty first
// cell.
template <std::size_t N>
QString countSection(const QString& heading, const QString& chartTitle, const QString& categoryHeading,
                     const QStringList& categories, const std::array<qint64, N>& counts, const QLocale& locale)
{
    SvgBarChart chart(chartTitle, categories, SvgBarChart::Values::Count, locale);
    QList<double> values;
    QList<QStringList> rows;
    for (std::size_t i = 0; i < N; ++i) {
        // The chart gets the counts as doubles, while the table shows the exact integer in the
        // locale's format.
        values << static_cast<double>(counts[i]);
        rows.append({categories.value(static_cast<qsizetype>(i)), locale.toString(counts[i])});
    }
    chart.addSeries(QStringLiteral("Anrufe"), values);
    return section(heading, chartFigure(chart) + table({categoryHeading, QStringLiteral("Anrufe")}, rows, {false, true}));
}

} // namespace

ReportPage::ReportPage(QUrlQuery query, std::optional<CallFilter> filter, QDate today, QLocale locale,
                       const NumberDirectory* directory)
    : m_query(std::move(query))
    , m_filter(std::move(filter))
    , m_today(today)
    , m_locale(std::move(locale))
    , m_directory(directory)
{
}

QString ReportPage::value(const char* key) const
{
    // The key is read from the query through formValue as a Latin-1 name.
    return formValue(m_query, QLatin1String(key));
}

QString ReportPage::filterForm(const QStringList& sites) const
{
    // The empty value shows "Von – bis", which leaves the period to the von and bis fields.
    QList<Choice> ranges{{QString(), QStringLiteral("Von – bis")}};
    for (const QuickRangeName& range : quickRangeNames())
        ranges.append({range.name, range.caption});
    QString html = QStringLiteral("<form class=\"filter-form\" method=\"get\" action=\"/auswertung\">\n");
    html += selectField(QStringLiteral("Zeitraum"), QStringLiteral("zeitraum"), ranges, value("zeitraum"));
    html += inputField(QStringLiteral("Von"), QStringLiteral("date"), QStringLiteral("von"), value("von"));
    html += inputField(QStringLiteral("Bis"), QStringLiteral("date"), QStringLiteral("bis"), value("bis"));
    html += selectField(QStringLiteral("Endgerät"), QStringLiteral("geraet"), terminalChoices(), value("geraet"));
    // The chosen art is lowercased before it is compared, so only a kind whose name equals that
    // lowercase text is marked selected.
    html += selectField(QStringLiteral("Art"), QStringLiteral("art"), kindChoices(), value("art").toLower());
    // As in the call list: a choice of sites only where there is one to make.
    if (sites.size() > 1 || !value("standort").isEmpty())
        html += selectField(QStringLiteral("Standort"), QStringLiteral("standort"),
                            siteChoices(sites, value("standort"), QStringLiteral("Alle")), value("standort"));
    html += inputField(QStringLiteral("Suche"), QStringLiteral("search"), QStringLiteral("suche"), value("suche"));
    html += QStringLiteral("<button type=\"submit\">Anzeigen</button>\n</form>\n");
    return html;
}

QString ReportPage::monthReportForm(const QStringList& sites) const
{
    // The month the filter begins in, as the window suggests it.
    const QDate month = m_filter && m_filter->from.isValid() ? m_filter->from.date() : m_today;
    QString form = QStringLiteral("<form class=\"report-form\" method=\"get\" action=\"/auswertung/monatsbericht.pdf\">\n");
    // The month input expects yyyy-MM, the format written here.
    form += inputField(QStringLiteral("Monat"), QStringLiteral("month"), QStringLiteral("monat"),
                       month.toString(QStringLiteral("yyyy-MM")),
                       QStringLiteral(" required placeholder=\"JJJJ-MM\""));
    if (sites.size() > 1 || !value("standort").isEmpty())
        form += selectField(QStringLiteral("Standort"), QStringLiteral("standort"),
                            siteChoices(sites, value("standort"), QStringLiteral("Dieser Standort")),
                            value("standort"));
    // The report counts the calls the filter lets through, as the window's does.
    form += hiddenField(QStringLiteral("geraet"), value("geraet"));
    // zeitraum, von and bis are not carried over, because the report's period comes from the monat
    // field alone.
    form += hiddenField(QStringLiteral("art"), value("art"));
    form += hiddenField(QStringLiteral("suche"), value("suche"));
    form += QStringLiteral("<button type=\"submit\">Kostenbericht als PDF</button>\n</form>\n");
    return section(QStringLiteral("Kostenbericht eines Monats"), form);
}

QString ReportPage::figures(const ReportData& data) const
{
    QString html = QStringLiteral("<p class=\"totals\">%1</p>\n").arg(e(callTotalsText(data.totals, m_locale)));
    // costInEuros and callCount choose the value the chart draws. The captureless lambdas convert
    // to the function pointer that formats each table cell.
    html += byMonthSection(
        data, QStringLiteral("Kosten je Endgerät und Monat"), SvgBarChart::Values::Money, costInEuros,
        QStringLiteral("Kosten"), [](const TerminalMonth& row, const QLocale& locale) { return moneyText(row.cost, locale); },
        m_locale);
    html += byMonthSection(
        data, QStringLiteral("Anrufe je Endgerät und Monat"), SvgBarChart::Values::Count, callCount,
        QStringLiteral("Anrufe"), [](const TerminalMonth& row, const QLocale& locale) { return locale.toString(row.calls); },
        m_locale);
    html += countSection(QStringLiteral("Anrufe nach Uhrzeit"), QStringLiteral("Anrufe je Stunde"),
                         QStringLiteral("Stunde des Tages"), hourLabels(), data.hours, m_locale);
    html += countSection(QStringLiteral("Anrufe nach Wochentag"), QStringLiteral("Anrufe je Wochentag"),
                         QStringLiteral("Wochentag"), weekdayLabels(), data.weekdays, m_locale);
    // Without frequent numbers, the section shows "Keine Anrufe." instead of an empty table.
    if (data.numbers.isEmpty()) {
        html += section(QStringLiteral("Häufige Nummern"), QStringLiteral("<p class=\"empty\">Keine Anrufe.</p>\n"));
    } else {
        QList<QStringList> rows;
        for (const NumberCount& n : data.numbers) {
            // numberShown gives the displayed number and the name looked up in the directory, one
            // row for each entry.
            const NumberShown shown = numberShown(n.number, m_directory);
            rows.append({shown.number, shown.name, m_locale.toString(n.calls)});
        }
        html += section(QStringLiteral("Häufige Nummern"),
                        table({QStringLiteral("Rufnummer"), QStringLiteral("Name"), QStringLiteral("Anrufe")}, rows,
                              {false, false, true}));
    }
    return html;
}

QByteArray ReportPage::withFigures(const ReportData& data) const
{
    // Filter form, figures and PDF form are joined in page order and encoded as UTF-8 once.
    return (filterForm(data.sites) + figures(data)
            + monthReportForm(data.sites))
        .toUtf8();
}

QByteArray ReportPage::withProblem(const QString& problem) const
{
    // With an empty site list, the site select appears only when the query names a standort. The
    // problem text is escaped inside the alert paragraph.
    return (filterForm({})
            + QStringLiteral("<p class=\"problem\" role=\"alert\">Fehler: %1</p>\n").arg(e(problem)))
        .toUtf8();
}

} // namespace tarvo
