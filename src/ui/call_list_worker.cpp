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
    emit pageRead(generation, *calls, calls->size() < size, *newest);
}

void CallListWorker::readTotals(quint64 generation, const CallFilter& filter)
{
    if (stale(generation))
        return;
    QString problem;
    CallQueries* q = m_history.get(&problem);
    if (!q) {
        emit failed(problem);
        return;
    }
    if (const std::optional<CallTotals> totals = q->totals(filter, &problem))
        emit totalsRead(generation, *totals);
    else
        emit failed(problem);
}

void CallListWorker::readStoredAfter(quint64 generation, const CallFilter& filter, qint64 afterId, int size)
{
    if (stale(generation))
        return;
    QString problem;
    CallQueries* q = m_history.get(&problem);
    if (!q) {
        emit failed(problem);
        return;
    }
    qint64 newest = 0;
    if (const auto calls = q->storedAfter(filter, afterId, size, &newest, &problem))
        emit storedAfterRead(generation, *calls, newest);
    else
        emit failed(problem);
}

void CallListWorker::readSites()
{
    QString problem;
    CallQueries* q = m_history.get(&problem);
    if (!q) {
        emit failed(problem);
        return;
    }
    if (const std::optional<QStringList> sites = q->sites(&problem))
        emit sitesRead(*sites);
    else
        emit failed(problem);
}

} // namespace tarvo
