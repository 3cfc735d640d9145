/*
 * Assembles the call list page body as HTML in a fixed order: filter form, totals, call table,
 * paging links and CSV link. The choice of columns and the cell texts come from CallListColumns,
 * and the Standort column is dropped whenever fewer than two sites exist. The paging and download
 * links reuse the query's filter through callListQuery, and the link to older calls adds the key
 * of the last call shown.
 */
#include "call_list_page.h"

#include "call_list_columns.h"
#include "call_list_form.h"
#include "call_list_query.h"
#include "call_list_texts.h"

namespace tarvo {

namespace {

QString totals(const CallTotals& totals)
{
    QString html = QStringLiteral("<p class=\"summen\">");
    // Writes one span per part that totalsParts returns, with caption and value both escaped.
    for (const TotalsPart& part : totalsParts(totals))
        html += QStringLiteral("<span>%1: <strong>%2</strong></span>")
                    .arg(part.caption.toHtmlEscaped(), part.value.toHtmlEscaped());
    return html + QStringLiteral("</p>");
}

// The window hides the sites' column while the store knows just one.
bool showColumn(int column, const QStringList& sites)
{
    // When sites is empty or holds one name, Standort is skipped in both the header and the rows.
    return column != CallListColumns::Standort || sites.size() > 1;
}

QString cellTag(const char* tag, int column, const QString& text)
{
    // Number columns carry the class zahl for the stylesheet.
    const QString numberClass = CallListColumns::isNumber(column) ? QStringLiteral(" class=\"zahl\"") : QString();
    return QStringLiteral("<%1%2>%3</%1>").arg(QLatin1String(tag), numberClass, text.toHtmlEscaped());
}

QString table(const CallListPageData& data, const NumberDirectory* directory)
{
    // An empty page shows a message in place of the table, with no header row.
    if (data.calls.isEmpty())
        return QStringLiteral("<p class=\"meldung\">Keine Anrufe.</p>");
    // The wrapper scrolls a wide table sideways on a phone.
    QString html = QStringLiteral("<div class=\"tabelle\"><table class=\"anrufe\"><thead><tr>");
    for (int column = 0; column < CallListColumns::kColumns; ++column)
        if (showColumn(column, data.sites))
            html += cellTag("th", column, CallListColumns::heading(column));
    html += QStringLiteral("</tr></thead><tbody>");
    for (const StoredCall& call : data.calls) {
        // Rows for missed calls get the class verpasst.
        html += call.record.kind == CallKind::Missed ? QStringLiteral("<tr class=\"verpasst\">")
                                                      : QStringLiteral("<tr>");
        for (int column = 0; column < CallListColumns::kColumns; ++column)
            if (showColumn(column, data.sites))
                html += cellTag("td", column, CallListColumns::text(call.record, column, directory));
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</tbody></table></div>");
}

QString anchor(const QString& href, const char* text, const QString& classes = QString())
{
    return QStringLiteral("<a%1 href=\"%2\">%3</a>")
        .arg(classes.isEmpty() ? QString() : QStringLiteral(" class=\"%1\"").arg(classes), href.toHtmlEscaped(),
             QString::fromUtf8(text));
}

// Back to the newest on any later page; on to older calls while there are.
QString pageLinks(const QUrlQuery& query, const CallListPageData& data)
{
    QStringList links;
    // Only a request that carries the page key links back to the newest calls; the first page has
    // no such key.
    if (query.hasQueryItem(QLatin1String(callListQuery::kPageKey)))
        links << anchor(callListQuery::link(callListQuery::kPath, callListQuery::filterQueryText(query)),
                        "Neueste Anrufe");
    // The older link needs a last call for its key, so it is left out on an empty page even when
    // older is set.
    if (data.older && !data.calls.isEmpty())
        links << anchor(callListQuery::link(callListQuery::kPath,
                                            callListQuery::filterQueryText(query, data.calls.last().key())),
                        "Ältere Anrufe");
    // When neither link applies, no nav element is written.
    if (links.isEmpty())
        return QString();
    return QStringLiteral("<nav class=\"blaettern\">%1</nav>").arg(links.join(QLatin1Char(' ')));
}

QString download(const QUrlQuery& query)
{
    return QStringLiteral("<p class=\"download\">%1</p>")
        .arg(anchor(callListQuery::link(callListQuery::kCsvPath, callListQuery::filterQueryText(query)),
                    "Als CSV herunterladen", QStringLiteral("knopf")));
}

} // namespace

QByteArray CallListPage::body(const QUrlQuery& query, const CallListPageData& data, const NumberDirectory* directory)
{
    // The parts are joined into one string and encoded to UTF-8 once.
    return (callListForm(query, data.sites) + totals(data.totals) + table(data, directory)
            + pageLinks(query, data) + download(query))
        .toUtf8();
}

QByteArray CallListPage::problemBody(const QUrlQuery& query, const QStringList& sites, const QString& problem)
{
    // The form still shows the query's entries, and the problem text is escaped and marked as an
    // alert.
    return (callListForm(query, sites)
            + QStringLiteral("<p class=\"meldung\" role=\"alert\">%1</p>").arg(problem.toHtmlEscaped()))
        .toUtf8();
}

} // namespace tarvo
