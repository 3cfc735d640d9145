/*
 * Reads one call list page from the history for its service. read gathers the sites, then, for a
 * filter, one page of calls and the filter's totals, and emits answered with what it has gathered.
 * readInto stops at the first failing query and leaves the remaining fields of data untouched.
 */
#include "call_list_page_worker.h"

namespace tarvo {

CallListPageWorker::CallListPageWorker(QString address) : m_history(std::move(address)) {}

// Runs on the worker's thread (deleted there when it finishes), which owns the connection.
CallListPageWorker::~CallListPageWorker() = default;

void CallListPageWorker::read(quint64 ticket, const std::optional<CallFilter>& filter,
                              const std::optional<PageKey>& after)
{
    CallListPageData data;
    QString problem;
    readInto(filter, after, &data, &problem);
    emit answered(ticket, data, problem);
}

bool CallListPageWorker::readInto(const std::optional<CallFilter>& filter, const std::optional<PageKey>& after,
                                  CallListPageData* data, QString* problem)
{
    // The history connection is opened lazily at the first question; null comes back with a
    // problem when it cannot be opened.
    CallQueries* q = m_history.get(problem);
    if (!q)
        return false;
    std::optional<QStringList> sites = q->sites(problem);
    if (!sites)
        return false;
    data->sites = std::move(*sites);
    // Without a filter, as for a bad query, only the sites are read.
    if (!filter)
        return true;
    // One more than shown tells whether there are older calls.
    std::optional<QList<StoredCall>> calls = q->page(*filter, after, CallListPage::kPageSize + 1, problem);
    if (!calls)
        return false;
    // With a page size of N, N+1 rows back means there are older calls; the extra row is removed
    // so only N are shown.
    data->older = calls->size() > CallListPage::kPageSize;
    if (data->older)
        calls->removeLast();
    data->calls = std::move(*calls);
    // The totals are computed for the whole filter, not only for the page shown.
    std::optional<CallTotals> totals = q->totals(*filter, problem);
    if (!totals)
        return false;
    data->totals = *totals;
    return true;
}

} // namespace tarvo
