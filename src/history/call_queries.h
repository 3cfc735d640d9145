#pragma once

#include "call_filter.h"
#include "history_database.h"

#include <QList>
#include <array>
#include <memory>
#include <optional>

namespace tarvo {

// Where a page of the call list ends; the next page starts after it.
struct PageKey {
    qint64 beginUtc = 0;
    qint64 id = 0;
};

struct StoredCall {
    qint64 id = 0;
    CallRecord record;
    PageKey key() const { return {record.begin.toSecsSinceEpoch(), id}; }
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
    template <std::size_t N>
    std::optional<std::array<qint64, N>> countBy(const char* column, int first, const CallFilter& filter,
                                                 QString* problem);

    std::unique_ptr<HistoryDatabase> m_database;
};

} // namespace tarvo
