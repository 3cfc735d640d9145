/*
 * Reads the web pages' call filter from a GET query. callFilterFromQuery runs readDays,
 * readTerminal and readKind in that order, and each of them fills the CallFilter or returns a
 * German refusal. The first refusal stops the reading and becomes the problem text. standort and
 * suche are taken without checks. formValue decodes one form field, and quickRangeNames lists the
 * zeitraum choices in the order of kQuickRanges.
 */
#include "web_call_filter.h"

#include "date_choices.h"

#include <QUrl>
#include <array>

namespace tarvo {

namespace {

struct QuickRange {
    const char* name;
    const char* caption; // as the call list's choice says it
    DateChoice choice;
};
// This order is also the order quickRangeNames gives to a form's choice.
const std::array kQuickRanges = {
    QuickRange{"heute", "Heute", DateChoice::Today},
    QuickRange{"gestern", "Gestern", DateChoice::Yesterday},
    QuickRange{"woche", "Diese Woche", DateChoice::ThisWeek},
    QuickRange{"monat", "Dieser Monat", DateChoice::ThisMonth},
    QuickRange{"vormonat", "Letzter Monat", DateChoice::LastMonth},
    QuickRange{"jahr", "Dieses Jahr", DateChoice::ThisYear},
};

constexpr int kFirstTerminal = 21;
constexpr int kLastTerminal = 28;

struct Refusal {
    QString text;
};

// An empty field is no date; a wrong one is a refusal.
std::optional<QDate> dateField(const QUrlQuery& query, const char* key, const QString& caption,
                               std::optional<Refusal>& refusal)
{
    const QString text = formValue(query, QLatin1String(key)).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // fromString alone would take "2026-3-1" and a time behind the day.
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // The length check demands exactly the 10 characters of "YYYY-MM-DD".
    if (!date.isValid() || text.size() != 10)
        refusal = Refusal{QStringLiteral("%1 „%2“ ist kein gültiges Datum (z. B. 2026-03-01).").arg(caption, text)};
    // The date is returned even when a refusal was set, and readDays checks the refusal before
    // using it.
    return date;
}

std::optional<Refusal> readDays(const QUrlQuery& query, QDate today, CallFilter& filter)
{
    const QString quick = formValue(query, QStringLiteral("zeitraum")).trimmed();
    if (!quick.isEmpty()) {
        for (const QuickRange& range : kQuickRanges)
            if (quick == QLatin1String(range.name)) {
                // The first matching name wins, and von and bis are not read at all, so even a
                // malformed von is ignored.
                limitToDays(filter, dayRange(range.choice, today));
                return std::nullopt;
            }
        return Refusal{QStringLiteral("Der Zeitraum „%1“ ist unbekannt.").arg(quick)};
    }
    std::optional<Refusal> refusal;
    const std::optional<QDate> first = dateField(query, "von", QStringLiteral("Der Anfang"), refusal);
    // Both fields are read before the check. If both are bad, the refusal for the end is the one
    // kept.
    const std::optional<QDate> last = dateField(query, "bis", QStringLiteral("Das Ende"), refusal);
    if (refusal)
        return refusal;
    // Equal days are allowed and give a single day.
    if (first && last && *last < *first)
        return Refusal{QStringLiteral("Das Ende des Zeitraums liegt vor seinem Anfang.")};
    if (first)
        filter.from = first->startOfDay();
    if (last)
        filter.until = last->addDays(1).startOfDay();
    return std::nullopt;
}

std::optional<Refusal> readTerminal(const QUrlQuery& query, CallFilter& filter)
{
    const QString text = formValue(query, QStringLiteral("geraet")).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int terminal = text.toInt(&ok);
    // "abc" fails toInt, and "29" is outside the range, so both are refused.
    if (!ok || terminal < kFirstTerminal || terminal > kLastTerminal)
        return Refusal{QStringLiteral("Das Endgerät „%1“ gibt es nicht (21 bis 28).").arg(text)};
    filter.terminal = terminal;
    return std::nullopt;
}

std::optional<Refusal> readKind(const QUrlQuery& query, CallFilter& filter)
{
    const QString text = formValue(query, QStringLiteral("art")).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The name is lowercased, so "Abgehend" is accepted as well.
    filter.kind = callKindFromName(text.toLower());
    if (!filter.kind)
        return Refusal{QStringLiteral("Die Anrufart „%1“ ist unbekannt (abgehend, ankommend, intern, verpasst).")
                           .arg(text)};
    return std::nullopt;
}

} // namespace

QList<QuickRangeName> quickRangeNames()
{
    QList<QuickRangeName> names;
    for (const QuickRange& range : kQuickRanges)
        names.append({QLatin1String(range.name), QString::fromUtf8(range.caption)});
    return names;
}

QString formValue(const QUrlQuery& query, const QString& key)
{
    // Read still encoded, so a '+' typed by the user is still "%2B" and only real '+' signs become
    // spaces. For example, "a+b%2Bc" gives "a b+c".
    QString encoded = query.queryItemValue(key, QUrl::FullyEncoded);
    encoded.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(encoded.toUtf8());
}

std::optional<CallFilter> callFilterFromQuery(const QUrlQuery& query, QDate today, QString* problem)
{
    CallFilter filter;
    std::optional<Refusal> refusal = readDays(query, today, filter);
    if (!refusal)
        refusal = readTerminal(query, filter);
    if (!refusal)
        refusal = readKind(query, filter);
    if (refusal) {
        if (problem)
            *problem = refusal->text;
        return std::nullopt;
    }
    // Not trimmed, so a site name with spaces at its ends still matches as stored.
    filter.site = formValue(query, QStringLiteral("standort")); // as stored, spaces and all
    filter.text = formValue(query, QStringLiteral("suche")).trimmed();
    return filter;
}

} // namespace tarvo
