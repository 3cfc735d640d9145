#pragma once

#include "call_queries.h"

#include <QString>
#include <QUrlQuery>
#include <optional>

namespace tarvo {

// The call list page's addresses and query: the filter's fields travel
// from the form into every link, with "nach" as where a page starts.
namespace callListQuery {

inline constexpr char kPath[] = "/anrufliste";
inline constexpr char kCsvPath[] = "/anrufliste.csv";
inline constexpr char kPageKey[] = "nach";

// "nach=<begin seconds>.<id>" of the last call of the page before; nothing
// for the newest page. False with a German reason for a value that is no key.
bool pageKey(const QUrlQuery& query, std::optional<PageKey>* key, QString* problem);
QString pageKeyText(const PageKey& key);

// "von=...&suche=..." for the filter's fields the query holds, each value
// percent-encoded (a '+' too, which a form's query means as a space), with
// "nach" for the given key. Empty for no fields.
QString filterQueryText(const QUrlQuery& query, const std::optional<PageKey>& after = std::nullopt);
// path, with "?" and the query text when there is one.
QString link(const char* path, const QString& queryText);

} // namespace callListQuery

} // namespace tarvo
