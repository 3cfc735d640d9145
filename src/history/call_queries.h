#pragma once

#include "call_filter.h"
#include "history_database.h"

#include <QList>
#include <QVariant>
#include <array>
#include <memory>
#include <optional>

namespace tarvo {

// What the call list can be ordered by: the columns of the table calls
// that a page can be keyed on. Calls of equal value follow their ids.
enum class CallSortColumn { Begin, Duration, Terminal, Kind, Number, Units, Cost, Site };

struct CallOrder {
    CallSortColumn column = CallSortColumn::Begin;
    bool descending = true;
    friend bool operator==(const CallOrder&, const CallOrder&) = default;
};

// Where a page of the call list ends; the next page starts after it.
struct PageKey {
    qint64 beginUtc = 0;
    qint64 id = 0;
    QVariant value; // the sort column's value, for an order other than by begin
};

struct StoredCall {
    qint64 id = 0;
    CallRecord record;
    PageKey key() const { return {record.begin.toSecsSinceEpoch(), id, {}}; }
    PageKey key(const CallOrder& order) const;
};

struct CallTotals {
    qint64 calls = 0;
    qint64 talkSeconds = 0; // missed calls count no talk time
    qint64 units = 0;
    Currency cost;
    friend bool operator==(const CallTotals&, const CallTotals&) = default;
};

struct TerminalMonth {
    int year = 0;
    int month = 0; // by the site's clock
    int terminal = 0;
    qint64 calls = 0;
    Currency cost;
    friend bool operator==(const TerminalMonth&, const TerminalMonth&) = default;
};

struct NumberCount {
    QString number;
    qint64 calls = 0;
    friend bool operator==(const NumberCount&, const NumberCount&) = default;
};

// When the calls were made, and what they add up to.
struct CallPattern {
    std::array<std::array<qint64, 24>, 7> calls{}; // by weekday (Monday first), then hour of the day
    CallTotals totals;
};

// What the call list and its reports ask the history, each for a filter.
// Every answer is empty, with a German reason in problem, when the store
// fails or the query takes longer than the time limit.
class CallQueries {
public:
    explicit CallQueries(std::unique_ptr<HistoryDatabase> database);

    // Newest first: the calls after the given key (none: from the newest),
    // at most size of them. As fast far down the list as at its top.
    std::optional<QList<StoredCall>> page(const CallFilter& filter, std::optional<PageKey> after, int size,
                                          QString* problem);
    // The same in any order; the key must come from key(order) of the
    // previous page's last call.
    std::optional<QList<StoredCall>> page(const CallFilter& filter, const CallOrder& order,
                                          const std::optional<PageKey>& after, int size, QString* problem);
    // Calls stored after the one with the id afterId, newest first, at most
    // size: what arrived since the list was read. newestId, when given, gets
    // the highest id in the whole store, whatever the filter.
    std::optional<QList<StoredCall>> storedAfter(const CallFilter& filter, qint64 afterId, int size,
                                                 qint64* newestId, QString* problem);
    // The highest id in the store; 0 for none.
    std::optional<qint64> newestId(QString* problem);
    // The sites that have calls in the store, in order.
    std::optional<QStringList> sites(QString* problem);
    std::optional<CallTotals> totals(const CallFilter& filter, QString* problem);
    // Oldest month first, terminals in order within a month.
    std::optional<QList<TerminalMonth>> byTerminalAndMonth(const CallFilter& filter, QString* problem);
    // Calls by the hour of the day their begin shows (0..23).
    std::optional<std::array<qint64, 24>> byHourOfDay(const CallFilter& filter, QString* problem);
    // Calls by weekday, Monday first.
    std::optional<std::array<qint64, 7>> byWeekday(const CallFilter& filter, QString* problem);
    // Calls by weekday and hour together with their totals, in one pass
    // over the calls rather than three, for the reports over a large history.
    std::optional<CallPattern> pattern(const CallFilter& filter, QString* problem);
    // The count most frequent numbers, most calls first, ties by number.
    std::optional<QList<NumberCount>> frequentNumbers(const CallFilter& filter, int count, QString* problem);

private:
    bool run(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* problem);
    std::optional<QList<StoredCall>> calls(const QString& sql, const QVariantList& values, QString* problem);
    template <std::size_t N>
    std::optional<std::array<qint64, N>> countBy(const char* column, int first, const CallFilter& filter,
                                                 QString* problem);

    std::unique_ptr<HistoryDatabase> m_database;
};

} // namespace tarvo
