#include "call_list_page_worker.h"

namespace tarvo {

CallListPageWorker::CallListPageWorker(QString address) : m_history(std::move(address))
{
    m_clock.start();
}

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
    CallQueries* q = m_history.get(problem);
    if (!q)
        return false;
    std::optional<QStringList> sites = q->sites(problem);
    if (!sites)
        return false;
    data->sites = std::move(*sites);
    if (!filter)
        return true;
    // One more than shown tells whether there are older calls.
    std::optional<QList<StoredCall>> calls = q->page(*filter, after, CallListPage::kPageSize + 1, problem);
    if (!calls)
        return false;
    data->older = calls->size() > CallListPage::kPageSize;
    if (data->older)
        calls->removeLast();
    data->calls = std::move(*calls);
    std::optional<CallTotals> totals = this->totals(*q, *filter, problem);
    if (!totals)
        return false;
    data->totals = *totals;
    return true;
}

namespace {

QString filterKey(const CallFilter& f)
{
    return QStringList{f.from.toString(Qt::ISODateWithMs), f.until.toString(Qt::ISODateWithMs),
                       f.terminal ? QString::number(*f.terminal) : QString(),
                       f.kind ? QString::number(int(*f.kind)) : QString(), f.site, f.text,
                       f.numberEndings.join(QLatin1Char(','))}
        .join(QLatin1Char('\n'));
}

} // namespace

std::optional<CallTotals> CallListPageWorker::totals(CallQueries& queries, const CallFilter& filter, QString* problem)
{
    const std::optional<qint64> newest = queries.newestId(problem);
    if (!newest)
        return std::nullopt;
    const QString key = filterKey(filter);
    const auto cached = m_totals.constFind(key);
    if (cached != m_totals.cend() && cached->newestId == *newest && m_clock.elapsed() - cached->madeAtMs < kTotalsMaxAgeMs)
        return cached->totals;
    std::optional<CallTotals> totals = queries.totals(filter, problem);
    if (!totals)
        return std::nullopt;
    if (m_totals.size() >= kCachedFilters)
        m_totals.clear();
    m_totals.insert(key, CachedTotals{*newest, m_clock.elapsed(), *totals});
    return totals;
}

} // namespace tarvo
