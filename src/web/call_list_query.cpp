/*
 * Reads and writes the call list's query: pageKey parses "nach" as "<begin>.<id>", and pageKeyText
 * writes it back the same way. filterQueryText rebuilds the filter's fields in a fixed order so
 * every link carries the same filter. link joins a path and that text.
 */
#include "call_list_query.h"

#include "web_call_filter.h"

#include <QStringList>
#include <QUrl>

namespace tarvo::callListQuery {

namespace {

// The filter's fields, in the order the links carry them.
constexpr const char* kFilterFields[] = {"von", "bis", "zeitraum", "geraet", "art", "standort", "suche"};

QString pair(const char* key, const QString& value)
{
    // The key is used as given; the value is percent-encoded from UTF-8.
    return QString::fromLatin1(key) + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

bool pageKey(const QUrlQuery& query, std::optional<PageKey>* key, QString* problem)
{
    // The key is reset first, so an absent value or a failure leaves it empty.
    key->reset();
    const QString text = formValue(query, QLatin1String(kPageKey)).trimmed();
    if (text.isEmpty())
        return true;
    // For example, "123.45" gives begin 123 and id 45. "123" or "1.2.3" are not two parts, so both
    // flags stay false and a problem is set.
    const QStringList parts = text.split(QLatin1Char('.'));
    bool beginOk = false;
    bool idOk = false;
    PageKey read;
    if (parts.size() == 2) {
        read.beginUtc = parts[0].toLongLong(&beginOk);
        read.id = parts[1].toLongLong(&idOk);
    }
    if (!beginOk || !idOk) {
        *problem = QStringLiteral("Die Stelle „%1“ in der Anrufliste gibt es nicht.").arg(text);
        return false;
    }
    *key = read;
    return true;
}

QString pageKeyText(const PageKey& key)
{
    return QString::number(key.beginUtc) + QLatin1Char('.') + QString::number(key.id);
}

QString filterQueryText(const QUrlQuery& query, const std::optional<PageKey>& after)
{
    QStringList pairs;
    // Fields that are empty in the query are left out, and kFilterFields fixes their order.
    for (const char* field : kFilterFields)
        if (const QString value = formValue(query, QLatin1String(field)); !value.isEmpty())
            pairs << pair(field, value);
    if (after)
        pairs << pair(kPageKey, pageKeyText(*after));
    return pairs.join(QLatin1Char('&'));
}

QString link(const char* path, const QString& queryText)
{
    const QString bare = QString::fromLatin1(path);
    // An empty query text gives the bare path, with no trailing '?'.
    return queryText.isEmpty() ? bare : bare + QLatin1Char('?') + queryText;
}

} // namespace tarvo::callListQuery
