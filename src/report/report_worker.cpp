#include "report_worker.h"

#include "call_queries.h"
#include "history_address.h"
#include "history_database.h"

namespace tarvo {

ReportWorker::ReportWorker(QString historyAddress) : m_address(std::move(historyAddress)) {}

ReportWorker::~ReportWorker() = default;

CallQueries* ReportWorker::queries(QString* problem)
{
    if (m_queries)
        return m_queries.get();
    const std::optional<HistoryAddress> address = parseHistoryAddress(m_address, problem);
    if (!address)
        return nullptr;
    HistoryDatabase::Opening opening = HistoryDatabase::open(*address);
    if (!opening.database) {
        *problem = opening.message;
        return nullptr;
    }
    m_queries = std::make_unique<CallQueries>(std::move(opening.database));
    return m_queries.get();
}

void ReportWorker::gather(quint64 ticket, const CallFilter& filter)
{
    QString problem;
    CallQueries* history = queries(&problem);
    const std::optional<ReportData> data = history ? gatherReportData(*history, filter, &problem) : std::nullopt;
    if (data)
        emit gathered(ticket, *data);
    else
        emit failed(ticket, problem);
}

void ReportWorker::gatherMonth(quint64 ticket, const CallFilter& base, QDate month, const QString& site)
{
    QString problem;
    CallQueries* history = queries(&problem);
    const std::optional<MonthReport> report =
        history ? gatherMonthReport(*history, base, month, site, &problem) : std::nullopt;
    if (report)
        emit monthGathered(ticket, *report);
    else
        emit failed(ticket, problem);
}

} // namespace tarvo
