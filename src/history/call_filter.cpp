#include "call_filter.h"

#include <QStringList>

namespace tarvo {

namespace {

// The user's text matches itself only: % and _ are no wildcards to them.
QString likePattern(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

SqlCondition filterCondition(const CallFilter& filter, const SqlDialect& dialect)
{
    QStringList parts;
    SqlCondition condition;
    if (filter.from.isValid()) {
        parts << QStringLiteral("begin_utc >= ?");
        condition.values << filter.from.toSecsSinceEpoch();
    }
    if (filter.until.isValid()) {
        parts << QStringLiteral("begin_utc < ?");
        condition.values << filter.until.toSecsSinceEpoch();
    }
    if (filter.terminal) {
        parts << QStringLiteral("terminal = ?");
        condition.values << *filter.terminal;
    }
    if (filter.kind) {
        parts << QStringLiteral("kind = ?");
        condition.values << callKindName(*filter.kind);
    }
    if (!filter.site.isEmpty()) {
        parts << QStringLiteral("site = ?");
        condition.values << filter.site;
    }
    if (!filter.text.isEmpty()) {
        parts << QStringLiteral("(number %1 ? ESCAPE '\\' OR alias %1 ? ESCAPE '\\')")
                     .arg(QLatin1String(dialect.likeOperator));
        condition.values << likePattern(filter.text) << likePattern(filter.text);
    }
    condition.sql = parts.isEmpty() ? QStringLiteral("1=1") : parts.join(QLatin1String(" AND "));
    return condition;
}

} // namespace tarvo
