#pragma once

#include "call_queries.h"
#include "lazy_call_queries.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>

namespace tarvo {

// The call list's side of the history, on a thread of its own with a
// connection of its own (opened there at the first question), so that no
// query holds up the window. Every question carries the list's generation
// (a filter and an order); a question older than the latest is skipped
// unasked, and the answers carry it back so that the list drops stale ones.
class CallListWorker : public QObject {
    Q_OBJECT
public:
    // address: the setting Anrufdatenbank; latest: the list's newest generation.
    CallListWorker(QString address, std::shared_ptr<const std::atomic<quint64>> latest);
    ~CallListWorker() override;

    // The first page (no after) comes with the store's newest id.
    void readPage(quint64 generation, const tarvo::CallFilter& filter, const tarvo::CallOrder& order,
                  const std::optional<tarvo::PageKey>& after, int size);
    void readTotals(quint64 generation, const tarvo::CallFilter& filter);
    void readStoredAfter(quint64 generation, const tarvo::CallFilter& filter, qint64 afterId, int size);
    void readSites();

signals:
    void pageRead(quint64 generation, const QList<tarvo::StoredCall>& calls, bool last, qint64 newestId);
    void totalsRead(quint64 generation, const tarvo::CallTotals& totals);
    void storedAfterRead(quint64 generation, const QList<tarvo::StoredCall>& calls, qint64 newestId);
    void sitesRead(const QStringList& sites);
    // German reasons: the store could not be opened or a query failed.
    void pageFailed(quint64 generation, const QString& problem);
    void failed(const QString& problem);

private:
    bool stale(quint64 generation) const { return generation < m_latest->load(); }
    template <typename Ask, typename Deliver> void reply(const Ask& ask, const Deliver& deliver);

    LazyCallQueries m_history;
    std::shared_ptr<const std::atomic<quint64>> m_latest;
};

} // namespace tarvo
