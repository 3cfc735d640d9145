/*
 * Runs the call history's read queries: pages of calls in any order the store can sort by, calls
 * stored after a known id, the newest id, the list of sites, totals, and counts grouped by month
 * and terminal, by hour, by weekday and by weekday and hour, as well as the most frequent numbers.
 * Every query starts from filterCondition's WHERE text and values. Each query then adds its own
 * bound values in the order its placeholders stand in the SQL, since run binds by position. Lists
 * of calls are read straight from SQLite's statement unless the dialect is PostgreSQL. Each method
 * returns empty when run or readAll reports a failure, passing problem on.
 */
#include "call_queries.h"

#include "call_columns.h"

#include <QSqlQuery>
#include <array>
#include <sqlite3.h>

namespace tarvo {

namespace {

// Each order's column and the value a call has in it, in CallSortColumn order.
struct SortColumn {
    // The order's value in the enum; inEnumOrder checks that it equals the entry's index.
    CallSortColumn column;
    // The SQL column the ORDER BY and the paging comparison use.
    const char* name;
    // Gives a record's value in that column, for the page key the next page starts after.
    QVariant (*value)(const CallRecord&);
};

// Begin's value is seconds since the epoch, to compare with begin_utc; Kind is compared by its
// name and Cost by its raw integer, matching what the columns store.
constexpr std::array kSortColumns = {
    SortColumn{CallSortColumn::Begin, "begin_utc",
               [](const CallRecord& r) { return QVariant(r.begin.toSecsSinceEpoch()); }},
    SortColumn{CallSortColumn::Duration, "duration", [](const CallRecord& r) { return QVariant(r.durationSeconds); }},
    SortColumn{CallSortColumn::Terminal, "terminal", [](const CallRecord& r) { return QVariant(r.terminal); }},
    SortColumn{CallSortColumn::Kind, "kind", [](const CallRecord& r) { return QVariant(callKindName(r.kind)); }},
    SortColumn{CallSortColumn::Number, "number", [](const CallRecord& r) { return QVariant(r.number); }},
    SortColumn{CallSortColumn::Units, "units", [](const CallRecord& r) { return QVariant(r.units); }},
    SortColumn{CallSortColumn::Cost, "cost", [](const CallRecord& r) { return QVariant(qint64(r.cost.raw())); }},
    SortColumn{CallSortColumn::Site, "site", [](const CallRecord& r) { return QVariant(r.site); }},
};

// Checked at compile time so that sortColumn can index the table by the enum value without a
// search.
constexpr bool inEnumOrder()
{
    for (std::size_t i = 0; i < kSortColumns.size(); ++i)
        if (static_cast<std::size_t>(kSortColumns[i].column) != i)
            return false;
    return true;
}
static_assert(inEnumOrder());

// No bounds check: it relies on the static_assert and on column being one of the enum's values.
const SortColumn& sortColumn(CallSortColumn column)
{
    return kSortColumns[static_cast<std::size_t>(column)];
}

// The sums come back as integers from both servers (PostgreSQL's sum of
// bigint would be numeric) and as 0 over no rows.
QString integerSum(const char* expression)
{
    // Example: integerSum("units") gives "COALESCE(CAST(SUM(units) AS BIGINT), 0)".
    return QStringLiteral("COALESCE(CAST(SUM(%1) AS BIGINT), 0)").arg(QLatin1String(expression));
}
} // namespace

CallQueries::CallQueries(std::unique_ptr<HistoryDatabase> database) : m_database(std::move(database)) {}

// Values are bound positionally in list order, so every caller has to append them in the order the
// placeholders appear in the SQL. A failed prepare is handed to readAll together with problem, and
// its result is returned.
bool CallQueries::run(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* problem)
{
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return m_database->readAll(query, problem);
    for (const QVariant& value : values)
        query.addBindValue(value);
    return m_database->exec(query, problem);
}

// For any order but Begin, the key's value is replaced by the record's value in the sorted column,
// so the next page compares against the same column; Begin pages use the key's beginUtc.
PageKey StoredCall::key(const CallOrder& order) const
{
    PageKey k = key();
    if (order.column != CallSortColumn::Begin)
        k.value = sortColumn(order.column).value(record);
    return k;
}

// Uses a default CallOrder.
std::optional<QList<StoredCall>> CallQueries::page(const CallFilter& filter, std::optional<PageKey> after, int size,
                                                   QString* problem)
{
    return page(filter, CallOrder{}, after, size, problem);
}

// The row comparison on (column, id) makes id the tie-breaker, so rows with equal values are
// neither repeated nor skipped across pages. Example: descending by duration, with the last row
// shown at duration 120 and id 57, the next page takes rows with (duration, id) < (120, 57), that
// is duration 120 with an id below 57, or any shorter duration. The bound values follow the
// filter's: key value, id, then the LIMIT size.
std::optional<QList<StoredCall>> CallQueries::page(const CallFilter& filter, const CallOrder& order,
                                                   const std::optional<PageKey>& after, int size, QString* problem)
{
    const QLatin1String column(sortColumn(order.column).name);
    const QLatin1String direction(order.descending ? "DESC" : "ASC");
    SqlCondition condition = filterCondition(filter, m_database->dialect());
    if (after) {
        // Keyset paging: as fast far down the list as at its top, in any order.
        condition.sql += QStringLiteral(" AND (%1, id) %2 (?, ?)").arg(column, QLatin1String(order.descending ? "<" : ">"));
        // Begin's column is begin_utc, which the key holds as beginUtc rather than in value.
        if (order.column == CallSortColumn::Begin)
            condition.values << after->beginUtc;
        else
            condition.values << after->value;
        condition.values << after->id;
    }
    condition.values << size;
    return calls(QStringLiteral("SELECT id, %1 FROM calls WHERE %2 ORDER BY %3 %4, id %4 LIMIT ?")
                     .arg(kCallColumns, condition.sql, column, direction),
                 condition.values, problem);
}

// Calls with an id above afterId, newest first, at most size of them. When newestId is asked for,
// it is read first, and a failure there returns empty before any call is read.
std::optional<QList<StoredCall>> CallQueries::storedAfter(const CallFilter& filter, qint64 afterId, int size,
                                                          qint64* newestId, QString* problem)
{
    if (newestId) {
        const std::optional<qint64> newest = this->newestId(problem);
        if (!newest)
            return std::nullopt;
        *newestId = *newest;
    }
    SqlCondition condition = filterCondition(filter, m_database->dialect());
    condition.values << afterId << size;
    return calls(QStringLiteral("SELECT id, %1 FROM calls WHERE %2 AND id > ? ORDER BY id DESC LIMIT ?")
                     .arg(kCallColumns, condition.sql),
                 condition.values, problem);
}

// COALESCE gives 0 for an empty table, and a missing row also gives 0.
std::optional<qint64> CallQueries::newestId(QString* problem)
{
    QSqlQuery query(m_database->connection());
    if (!run(query, QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM calls"), {}, problem))
        return std::nullopt;
    const qint64 newest = query.next() ? query.value(0).toLongLong() : 0;
    if (!m_database->readAll(query, problem))
        return std::nullopt;
    return newest;
}

// Each recursive step takes the smallest site greater than the one before, until MIN finds none
// and yields NULL. Example: sites A, A, B give A, then B, then NULL, which is filtered out, so the
// list is A, B. NULL sites never appear, because MIN skips them.
std::optional<QStringList> CallQueries::sites(QString* problem)
{
    QSqlQuery query(m_database->connection());
    // One step along the index on (site, ...) a site, not a read of every
    // call: with a million calls that is a tenth of a second saved, which
    // the call list's first page waited for.
    if (!run(query,
             QStringLiteral("WITH RECURSIVE found (site) AS (SELECT MIN(site) FROM calls"
                            " UNION ALL SELECT (SELECT MIN(site) FROM calls WHERE site > found.site)"
                            " FROM found WHERE found.site IS NOT NULL)"
                            " SELECT site FROM found WHERE site IS NOT NULL ORDER BY site"),
             {}, problem))
        return std::nullopt;
    QStringList sites;
    while (query.next())
        sites << query.value(0).toString();
    if (!m_database->readAll(query, problem))
        return std::nullopt;
    return sites;
}

// Column 0 is the id; the call's own columns start at 1 on both paths.
std::optional<QList<StoredCall>> CallQueries::calls(const QString& sql, const QVariantList& values, QString* problem)
{
    QList<StoredCall> calls;
    if (!m_database->dialect().postgres) {
        // SQLite's rows read directly: through Qt SQL, making a QVariant of
        // each value took longer than the query.
        const auto read = [&calls](sqlite3_stmt* row) {
            calls.append({sqlite3_column_int64(row, 0), callFromSqliteRow(row, 1)});
        };
        if (!m_database->selectSqliteRows(sql, values, read, problem))
            return std::nullopt;
        return calls;
    }
    QSqlQuery query(m_database->connection());
    if (!run(query, sql, values, problem))
        return std::nullopt;
    while (query.next())
        calls.append({query.value(0).toLongLong(), callFromRow(query, 1)});
    if (!m_database->readAll(query, problem))
        return std::nullopt;
    return calls;
}

// The Missed name is bound first because its placeholder stands in the SELECT list, ahead of the
// WHERE. Missed calls count among the calls but add no talk time. A result with no row still
// returns empty: problem gets this message if readAll succeeds, and readAll's own message
// otherwise.
std::optional<CallTotals> CallQueries::totals(const CallFilter& filter, QString* problem)
{
    const SqlCondition condition = filterCondition(filter, m_database->dialect());
    QVariantList values{callKindName(CallKind::Missed)};
    values += condition.values;
    QSqlQuery query(m_database->connection());
    if (!run(query,
             QStringLiteral("SELECT COUNT(*), %1, %2, %3 FROM calls WHERE %4")
                 .arg(integerSum("CASE WHEN kind = ? THEN 0 ELSE duration END"), integerSum("units"),
                      integerSum("cost"), condition.sql),
             values, problem))
        return std::nullopt;
    if (!query.next()) {
        if (m_database->readAll(query, problem))
            *problem = QStringLiteral("Die Anrufdatenbank gab keine Summen zurück.");
        return std::nullopt;
    }
    return CallTotals{query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toLongLong(),
                      Currency::fromRaw(query.value(3).toLongLong())};
}

// local_month is read as year times 100 plus month: 202403 gives year 2024 and month 3.
std::optional<QList<TerminalMonth>> CallQueries::byTerminalAndMonth(const CallFilter& filter, QString* problem)
{
    const SqlCondition condition = filterCondition(filter, m_database->dialect());
    QSqlQuery query(m_database->connection());
    if (!run(query,
             QStringLiteral("SELECT local_month, terminal, COUNT(*), %1 FROM calls WHERE %2"
                            " GROUP BY local_month, terminal ORDER BY local_month, terminal")
                 .arg(integerSum("cost"), condition.sql),
             condition.values, problem))
        return std::nullopt;
    QList<TerminalMonth> rows;
    while (query.next()) {
        const int month = query.value(0).toInt();
        rows.append({month / 100, month % 100, query.value(1).toInt(), query.value(2).toLongLong(),
                     Currency::fromRaw(query.value(3).toLongLong())});
    }
    if (!m_database->readAll(query, problem))
        return std::nullopt;
    return rows;
}

// A group's value minus first picks its slot; values outside 0 to N-1 are dropped, and a value
// that has no calls stays 0.
template <std::size_t N>
std::optional<std::array<qint64, N>> CallQueries::countBy(const char* column, int first, const CallFilter& filter,
                                                          QString* problem)
{
    const SqlCondition condition = filterCondition(filter, m_database->dialect());
    QSqlQuery query(m_database->connection());
    if (!run(query,
             QStringLiteral("SELECT %1, COUNT(*) FROM calls WHERE %2 GROUP BY %1")
                 .arg(QLatin1String(column), condition.sql),
             condition.values, problem))
        return std::nullopt;
    std::array<qint64, N> counts{};
    while (query.next()) {
        const int slot = query.value(0).toInt() - first;
        if (slot >= 0 && slot < static_cast<int>(N))
            counts[static_cast<std::size_t>(slot)] = query.value(1).toLongLong();
    }
    if (!m_database->readAll(query, problem))
        return std::nullopt;
    return counts;
}

std::optional<std::array<qint64, 24>> CallQueries::byHourOfDay(const CallFilter& filter, QString* problem)
{
    return countBy<24>("local_hour", 0, filter, problem);
}

// Weekdays are counted from 1, so weekday 1 lands in slot 0 and weekday 7 in slot 6.
std::optional<std::array<qint64, 7>> CallQueries::byWeekday(const CallFilter& filter, QString* problem)
{
    return countBy<7>("local_weekday", 1, filter, problem);
}

// The totals are summed from the weekday-and-hour groups, so no second query is needed. A group
// outside the 7-by-24 grid still counts in the totals but has no cell.
std::optional<CallPattern> CallQueries::pattern(const CallFilter& filter, QString* problem)
{
    const SqlCondition condition = filterCondition(filter, m_database->dialect());
    QVariantList values{callKindName(CallKind::Missed)};
    values += condition.values;
    QSqlQuery query(m_database->connection());
    if (!run(query,
             // Grouped by the columns themselves, in the order of the index
             // calls_weekday_hour, which holds all this query reads.
             QStringLiteral("SELECT local_weekday, local_hour, COUNT(*), %1, %2, %3 FROM calls WHERE %4"
                            " GROUP BY local_weekday, local_hour")
                 .arg(integerSum("CASE WHEN kind = ? THEN 0 ELSE duration END"), integerSum("units"),
                      integerSum("cost"), condition.sql),
             values, problem))
        return std::nullopt;
    CallPattern pattern;
    while (query.next()) {
        const qint64 calls = query.value(2).toLongLong();
        pattern.totals.calls += calls;
        pattern.totals.talkSeconds += query.value(3).toLongLong();
        pattern.totals.units += query.value(4).toLongLong();
        pattern.totals.cost += Currency::fromRaw(query.value(5).toLongLong());
        const int day = query.value(0).toInt() - 1;
        const int hour = query.value(1).toInt();
        if (day >= 0 && day < 7 && hour >= 0 && hour < 24)
            pattern.calls[static_cast<std::size_t>(day)][static_cast<std::size_t>(hour)] = calls;
    }
    if (!m_database->readAll(query, problem))
        return std::nullopt;
    return pattern;
}

// Calls without a number are left out. Ties in count are ordered by number, so equal counts come
// back in a fixed order. The LIMIT value is appended after the filter's values.
std::optional<QList<NumberCount>> CallQueries::frequentNumbers(const CallFilter& filter, int count,
                                                               QString* problem)
{
    SqlCondition condition = filterCondition(filter, m_database->dialect());
    condition.values << count;
    QSqlQuery query(m_database->connection());
    if (!run(query,
             QStringLiteral("SELECT number, COUNT(*) AS n FROM calls WHERE %1 AND number <> ''"
                            " GROUP BY number ORDER BY n DESC, number LIMIT ?")
                 .arg(condition.sql),
             condition.values, problem))
        return std::nullopt;
    QList<NumberCount> numbers;
    while (query.next())
        numbers.append({query.value(0).toString(), query.value(1).toLongLong()});
    if (!m_database->readAll(query, problem))
        return std::nullopt;
    return numbers;
}

} // namespace tarvo
