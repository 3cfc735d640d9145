#pragma once

#include "call_filter.h"
#include "lazy_call_queries.h"
#include "month_report.h"
#include "report_data.h"

#include <QDate>
#include <QObject>
#include <QString>

namespace tarvo {

// Runs the report queries on the thread it lives in, over a connection of
// its own, opened there at the first request (again after a failure).
class ReportWorker : public QObject {
    Q_OBJECT
public:
    explicit ReportWorker(QString historyAddress);
    ~ReportWorker() override;

    void gather(quint64 ticket, const tarvo::CallFilter& filter);
    void gatherMonth(quint64 ticket, const tarvo::CallFilter& base, QDate month, const QString& site);

signals:
    void gathered(quint64 ticket, const tarvo::ReportData& data);
    void monthGathered(quint64 ticket, const tarvo::MonthReport& report);
    void failed(quint64 ticket, const QString& problem);

private:
    LazyCallQueries m_history;
};

} // namespace tarvo
