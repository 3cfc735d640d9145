/*
 * Answers the call list's queries through a history connection that is opened lazily on this
 * object's thread. Each read first compares its generation with the shared latest value and
 * returns without asking when it is older. The results carry the generation back. readPage reports
 * its own failure through pageFailed, while the other reads go through reply, which emits the
 * generation-less failed.
 */
#include "call_list_worker.h"

namespace tarvo {

CallListWorker::CallListWorker(QString address, std::shared_ptr<const std::atomic<quint64>> latest)
    : m_history(std::move(address)), m_latest(std::move(latest))
{
}

// Runs on the worker's thread (deleted there when it finishes), which owns the connection.
CallListWorker::~CallListWorker() = default;

void CallListWorker::readPage(quint64 generation, const CallFilter& filter, const CallOrder& order,
                              const std::optional<PageKey>& after, int size)
{
    if (stale(generation))
        return;
    QString problem;
    CallQueries* q = m_history.get(&problem);
    // Starts at zero so that a later page (one with after) skips the newest-id query and still
    // passes the check below. Only the first page fetches the real value.
    std::optional<qint64> newest = qint64(0);
    if (q && !after)
        newest = q->newestId(&problem);
    std::optional<QList<StoredCall>> calls;
    if (q && newest)
        calls = q->page(filter, order, after, size, &problem);
    if (!calls) {
        emit pageFailed(generation, problem);
        return;
    }
    // A page shorter than the requested size is the last one.
    emit pageRead(generation, *calls, calls->size() < size, *newest);
}

// ask(queries, &problem) gives the answer, or nothing with the reason;
// deliver hands it on, and failed() says why there is none.
template <typename Ask, typename Deliver>
void CallListWorker::reply(const Ask& ask, const Deliver& deliver)
{
    QString problem;
    if (CallQueries* q = m_history.get(&problem))
        if (const auto result = ask(*q, &problem)) {
            deliver(*result);
            return;
        }
    emit failed(problem);
}

void CallListWorker::readTotals(quint64 generation, const CallFilter& filter)
{
    if (stale(generation))
        return;
    reply([&](CallQueries& q, QString* problem) { return q.totals(filter, problem); },
          [&](const CallTotals& totals) { emit totalsRead(generation, totals); });
}

void CallListWorker::readStoredAfter(quint64 generation, const CallFilter& filter, qint64 afterId, int size)
{
    if (stale(generation))
        return;
    qint64 newest = 0;
    // storedAfter writes newest through the pointer before deliver runs, so the signal carries the
    // value from the same query.
    reply([&](CallQueries& q, QString* problem) { return q.storedAfter(filter, afterId, size, &newest, problem); },
          [&](const QList<StoredCall>& calls) { emit storedAfterRead(generation, calls, newest); });
}

void CallListWorker::readSites()
{
    reply([](CallQueries& q, QString* problem) { return q.sites(problem); },
          [&](const QStringList& sites) { emit sitesRead(sites); });
}

} // namespace tarvo
