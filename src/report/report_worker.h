#pragma once

#include "call_filter.h"
#include "month_report.h"
#include "report_data.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <memory>

namespace tarvo {

class CallQueries;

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
    // Null, with the German reason, when the history cannot be opened.
    CallQueries* queries(QString* problem);

    QString m_address;
    std::unique_ptr<CallQueries> m_queries;
};

} // namespace tarvo
