#pragma once

#include "report_worker.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>

namespace tarvo {

// The GUI thread's side of the report queries: hands each request to a
// ReportWorker on a thread of its own and passes on only the answer to the
// latest request of its kind; an answer overtaken by a newer request is
// dropped. Destroying it waits for a running query (at most its time limit).
class ReportLoader : public QObject {
    Q_OBJECT
public:
    explicit ReportLoader(const QString& historyAddress, QObject* parent = nullptr);
    ~ReportLoader() override;

    void load(const CallFilter& filter);
    void loadMonth(const CallFilter& base, QDate month, const QString& site);

signals:
    void loaded(const tarvo::ReportData& data);
    void monthLoaded(const tarvo::MonthReport& report);
    void failed(const QString& problem);

private:
    QThread m_thread;
    ReportWorker* m_worker; // lives on m_thread, deleted there when it ends
    quint64 m_lastTicket = 0;
    quint64 m_figuresTicket = 0; // the latest load()
    // The worker skips a load() a newer one has overtaken while it waited.
    std::shared_ptr<std::atomic<quint64>> m_newestFigures = std::make_shared<std::atomic<quint64>>(0);
    quint64 m_monthTicket = 0;   // the latest loadMonth()
};

} // namespace tarvo
