/*
 * Runs the report queries off the GUI thread. Each request takes a new ticket from one counter
 * shared by both kinds and queues a lambda on the worker's thread. Answers come back through
 * queued signals and are passed on only while their ticket is still the latest of its kind. Figure
 * requests also publish their ticket in a shared atomic, so a queued gather that has been
 * overtaken is skipped before it queries.
 */
#include "report_loader.h"

namespace tarvo {

ReportLoader::ReportLoader(const QString& historyAddress, QObject* parent)
    : QObject(parent)
    , m_worker(new ReportWorker(historyAddress))
{
    // Registered so that these structs can travel through the queued cross-thread connections
    // below.
    qRegisterMetaType<ReportData>();
    qRegisterMetaType<MonthReport>();
    m_thread.setObjectName(QStringLiteral("Auswertung"));
    m_worker->moveToThread(&m_thread);
    // The worker's connection is closed on the thread that opened it.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &ReportWorker::gathered, this, [this](quint64 ticket, const ReportData& data) {
        if (ticket == m_figuresTicket)
            emit loaded(data);
    });
    connect(m_worker, &ReportWorker::monthGathered, this, [this](quint64 ticket, const MonthReport& report) {
        if (ticket == m_monthTicket)
            emit monthLoaded(report);
    });
    connect(m_worker, &ReportWorker::failed, this, [this](quint64 ticket, const QString& problem) {
        // failed does not say which kind of request failed, so a failure matching either latest
        // ticket is passed on.
        if (ticket == m_figuresTicket || ticket == m_monthTicket)
            emit failed(problem);
    });
    m_thread.start();
}

ReportLoader::~ReportLoader()
{
    m_thread.quit();
    // wait blocks until the thread's event loop has left, and the finished connection then deletes
    // the worker on its own thread.
    m_thread.wait();
}

void ReportLoader::load(const CallFilter& filter)
{
    m_figuresTicket = ++m_lastTicket;
    m_newestFigures->store(m_figuresTicket);
    QMetaObject::invokeMethod(m_worker,
                              [worker = m_worker, ticket = m_figuresTicket, newest = m_newestFigures, filter] {
                                  if (ticket == newest->load())
                                      worker->gather(ticket, filter);
                              });
}

void ReportLoader::loadMonth(const CallFilter& base, QDate month, const QString& site)
{
    m_monthTicket = ++m_lastTicket;
    // Month requests carry no shared atomic, so an overtaken one still runs; its answer is dropped
    // when it arrives.
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, ticket = m_monthTicket, base, month, site] {
        worker->gatherMonth(ticket, base, month, site);
    });
}

} // namespace tarvo
