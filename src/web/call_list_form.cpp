/*
 * Renders the call list filter form as an HTML string. Each field is an input or select wrapped
 * with its caption and prefilled from the query, and the form submits by GET to
 * callListQuery::kPath.
 */
#include "call_list_form.h"

#include "call_list_query.h"
#include "call_record.h"
#include "web_call_filter.h"

#include <QList>
#include <utility>

namespace tarvo {

namespace {

constexpr int kFirstTerminal = 21;
constexpr int kLastTerminal = 28;

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// Uses the field as both id and name and escapes only the value; extra is appended unescaped, so
// callers pass it fixed markup.
QString input(const char* type, const char* field, const QString& value, const QString& extra = QString())
{
    return QStringLiteral("<input type=\"%1\" id=\"%2\" name=\"%2\" value=\"%3\"%4>")
        .arg(QLatin1String(type), QLatin1String(field), escaped(value), extra);
}

// A choice of "Alle" (empty) and the given values with their captions.
QString select(const char* field, const QString& chosen, const QList<std::pair<QString, QString>>& options)
{
    QString html = QStringLiteral("<select id=\"%1\" name=\"%1\"><option value=\"\">Alle</option>")
                       .arg(QLatin1String(field));
    for (const auto& [value, caption] : options)
        html += QStringLiteral("<option value=\"%1\"%2>%3</option>")
                    .arg(escaped(value), value == chosen ? QStringLiteral(" selected") : QString(), escaped(caption));
    return html + QStringLiteral("</select>");
}

// The stylesheet sets a caption above the control it wraps.
QString field(const char* caption, const QString& control)
{
    return QStringLiteral("<label>%1%2</label>").arg(QString::fromUtf8(caption), control);
}

} // namespace

QString callListForm(const QUrlQuery& query, const QStringList& sites)
{
    // Each field's current value is read through formValue on the page's query.
    const auto value = [&](const char* key) { return formValue(query, QLatin1String(key)); };
    QList<std::pair<QString, QString>> terminals;
    // Values and captions are the terminal numbers 21 to 28, eight options in all.
    for (int terminal = kFirstTerminal; terminal <= kLastTerminal; ++terminal)
        terminals.append({QString::number(terminal), QString::number(terminal)});
    QList<std::pair<QString, QString>> kinds;
    // Each kind uses callKindName for both its value and its caption, in this fixed order.
    for (CallKind kind : {CallKind::Outgoing, CallKind::Incoming, CallKind::Internal, CallKind::Missed})
        kinds.append({callKindName(kind), callKindName(kind)});
    QList<std::pair<QString, QString>> siteOptions;
    for (const QString& site : sites)
        siteOptions.append({site, site});

    QString html = QStringLiteral("<form class=\"filter\" method=\"get\" action=\"%1\">")
                       .arg(QLatin1String(callListQuery::kPath));
    html += field("Von", input("date", "von", value("von")));
    html += field("Bis", input("date", "bis", value("bis")));
    // Terminal and kind are trimmed before they are matched to an option, so " 23" still selects
    // 23; the site is compared untrimmed.
    html += field("Endgerät", select("geraet", value("geraet").trimmed(), terminals));
    html += field("Art", select("art", value("art").trimmed(), kinds));
    html += field("Standort", select("standort", value("standort"), siteOptions));
    html += field("Suche", input("search", "suche", value("suche"),
                                 QStringLiteral(" placeholder=\"Nummer, Name oder Alias\"")));
    html += QStringLiteral("<button type=\"submit\">Anzeigen</button></form>");
    return html;
}

} // namespace tarvo
