/*
 * Carries out report requests on its own thread. Each request gets the lazily opened history
 * connection, gathers the data and answers with one signal, the data or failed, carrying back the
 * caller's ticket.
 */
#include "report_worker.h"

#include "call_queries.h"

namespace tarvo {

ReportWorker::ReportWorker(QString historyAddress) : m_history(std::move(historyAddress)) {}

ReportWorker::~ReportWorker() = default;

void ReportWorker::gather(quint64 ticket, const CallFilter& filter)
{
    QString problem;
    // Null when no connection can be opened; problem then holds the reason, and failed passes it
    // on.
    CallQueries* history = m_history.get(&problem);
    const std::optional<ReportData> data = history ? gatherReportData(*history, filter, &problem) : std::nullopt;
    if (data)
        emit gathered(ticket, *data);
    else
        emit failed(ticket, problem);
}

void ReportWorker::gatherMonth(quint64 ticket, const CallFilter& base, QDate month, const QString& site)
{
    QString problem;
    CallQueries* history = m_history.get(&problem);
    const std::optional<MonthReport> report =
        history ? gatherMonthReport(*history, base, month, site, &problem) : std::nullopt;
    if (report)
        emit monthGathered(ticket, *report);
    else
        emit failed(ticket, problem);
}

} // namespace tarvo
