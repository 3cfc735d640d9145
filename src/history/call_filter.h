#pragma once

#include "call_record.h"
#include "sql_dialect.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace tarvo {

// Which calls the call list shows and its reports count. Every part left
// empty lets all calls through.
struct CallFilter {
    QDateTime from;  // calls that began at or after this
    QDateTime until; // ... and before this
    std::optional<int> terminal;
    std::optional<CallKind> kind;
    QString site;
    QString text; // part of the number or the alias; letters a-z in either case
    // With text: calls whose number ends with one of these match it too (the
    // numbers of phone book entries whose name holds the text).
    QStringList numberEndings;
};

// The filter as a WHERE condition ("1=1" for none) with its values, to be
// bound in order.
struct SqlCondition {
    QString sql;
    QVariantList values;
};
SqlCondition filterCondition(const CallFilter& filter, const SqlDialect& dialect);

} // namespace tarvo
