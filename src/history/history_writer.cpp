#include "history_writer.h"

#include "call_spool.h"

#include <QDeadlineTimer>
#include <QThread>

namespace tarvo {

HistoryWriter::HistoryWriter(const QString& stateFolder, CallStoreFactory factory, RetryDelays delays,
                             QObject* parent)
    : QObject(parent)
    , m_spool(std::make_shared<CallSpool>(stateFolder))
    , m_thread(new QThread)
    , m_worker(new StoreWorker(m_spool, std::move(factory), delays))
{
    m_thread->setObjectName(QStringLiteral("history"));
    m_worker->moveToThread(m_thread);
    connect(m_worker, &StoreWorker::storeFailed, this, &HistoryWriter::storeFailed);
    connect(m_worker, &StoreWorker::storeBack, this, &HistoryWriter::storeBack);
    connect(m_worker, &StoreWorker::spoolProblem, this, &HistoryWriter::spoolProblem);
    connect(m_worker, &StoreWorker::storeNotice, this, &HistoryWriter::storeNotice);
}

HistoryWriter::~HistoryWriter()
{
    if (!m_started) {
        delete m_worker;
        delete m_thread;
        return;
    }
    QMetaObject::invokeMethod(m_worker, &StoreWorker::stop, Qt::QueuedConnection);
    if (m_thread->wait(QDeadlineTimer(kStopWaitMs))) {
        delete m_worker;
        delete m_thread;
        return;
    }
    // Still inside the store. Destroying a running thread would abort the
    // program, so both go once the store returns, or with the process.
    disconnect(m_worker, nullptr, this, nullptr);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
}

void HistoryWriter::start()
{
    Q_ASSERT(!m_started);
    m_started = true;
    const CallSpool::Contents contents = m_spool->start();
    for (const QString& problem : contents.problems)
        emit spoolProblem(problem);
    m_thread->start();
    if (!contents.pending.isEmpty())
        handOver(contents.pending);
}

void HistoryWriter::add(const CallRecord& record)
{
    // Reading the spool after this record went into it would hand it over twice.
    if (!m_started)
        start();
    QString problem;
    const qint64 serial = m_spool->add(record, &problem);
    // Without the spool the record still goes to the store; only a crash
    // before it gets there would lose it.
    if (serial == 0 && !m_spoolFailing)
        emit spoolProblem(m_spool->writeProblem(problem));
    m_spoolFailing = serial == 0;
    handOver({SpoolEntry{serial, record}});
}

void HistoryWriter::handOver(const QList<SpoolEntry>& entries)
{
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, entries] { worker->take(entries); },
                              Qt::QueuedConnection);
}

} // namespace tarvo
