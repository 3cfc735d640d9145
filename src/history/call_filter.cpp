/*
 * Turns a CallFilter into a WHERE condition with ? placeholders, its values appended in the same
 * order. Each set field adds one AND part. When nothing is set the condition is 1=1, so the caller
 * can always append it.
 */
#include "call_filter.h"

#include <QStringList>

namespace tarvo {

namespace {

// The user's text matches itself only: % and _ are no wildcards to them.
QString escapedForLike(const QString& text)
{
    // The backslash is doubled first, because escaping it after % and _ would double the
    // backslashes just added. For example, 50%_ becomes 50\%\_.
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    return escaped;
}

QString likePattern(const QString& text)
{
    return QLatin1Char('%') + escapedForLike(text) + QLatin1Char('%');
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
        // The %1 in both patterns becomes the dialect's operator. The endings always use LIKE with
        // only a leading %, matching numbers that end in them. They are added only when free text
        // is given.
        QStringList matches{QStringLiteral("number %1 ? ESCAPE '\\'"), QStringLiteral("alias %1 ? ESCAPE '\\'")};
        condition.values << likePattern(filter.text) << likePattern(filter.text);
        for (const QString& ending : filter.numberEndings) {
            matches << QStringLiteral("number LIKE ? ESCAPE '\\'");
            condition.values << QLatin1Char('%') + escapedForLike(ending);
        }
        parts << QLatin1Char('(') + matches.join(QLatin1String(" OR ")).arg(QLatin1String(dialect.likeOperator))
                + QLatin1Char(')');
    }
    condition.sql = parts.isEmpty() ? QStringLiteral("1=1") : parts.join(QLatin1String(" AND "));
    return condition;
}

} // namespace tarvo
