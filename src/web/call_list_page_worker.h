#pragma once

#include "call_list_page.h"
#include "lazy_call_queries.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <optional>

namespace tarvo {

// The web call list's side of the history, on the thread of its service
// with a connection of its own (opened there at the first question).
class CallListPageWorker : public QObject {
    Q_OBJECT
public:
    // address: the setting Anrufdatenbank.
    explicit CallListPageWorker(QString address);
    ~CallListPageWorker() override;

    // The sites, and for a filter its page after the key and its totals.
    void read(quint64 ticket, const std::optional<tarvo::CallFilter>& filter,
              const std::optional<tarvo::PageKey>& after);

signals:
    // problem: German, empty when everything was read.
    void answered(quint64 ticket, const tarvo::CallListPageData& data, const QString& problem);

private:
    // The totals of a filter read the whole filter's calls: at a million
    // that is most of a second. Pages asked again and again (a page many
    // browsers show) reuse them while no call was stored since and they are
    // younger than kTotalsMaxAgeMs.
    struct CachedTotals {
        qint64 newestId = 0;
        qint64 madeAtMs = 0;
        CallTotals totals;
    };
    static constexpr int kTotalsMaxAgeMs = 60'000;
    static constexpr qsizetype kCachedFilters = 32;
    std::optional<CallTotals> totals(CallQueries& queries, const CallFilter& filter, QString* problem);

    bool readInto(const std::optional<CallFilter>& filter, const std::optional<PageKey>& after,
                  CallListPageData* data, QString* problem);

    LazyCallQueries m_history;
    QHash<QString, CachedTotals> m_totals; // by the filter
    QElapsedTimer m_clock;
};

} // namespace tarvo
