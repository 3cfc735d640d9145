#include "store_worker.h"

#include <QThread>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace tarvo {

namespace {
// One transaction stays short even after a long outage.
constexpr qsizetype kMaxBatch = 500;
} // namespace

StoreWorker::StoreWorker(std::shared_ptr<CallSpool> spool, CallStoreFactory factory, RetryDelays delays)
    : m_spool(std::move(spool))
    , m_factory(std::move(factory))
    , m_delays(delays)
    , m_retry(new QTimer(this))
    , m_delayMs(delays.firstMs)
{
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, &StoreWorker::write);
}

StoreWorker::~StoreWorker() = default;

void StoreWorker::take(const QList<SpoolEntry>& entries)
{
    m_waiting += entries;
    m_unsynced = true;
    scheduleWrite();
}

void StoreWorker::stop()
{
    m_retry->stop();
    // A store that just failed is not waited for again: its records are
    // in the spool for the next start.
    while (!m_failing && !m_waiting.isEmpty())
        write();
    m_retry->stop();
    m_store.reset();
    QThread::currentThread()->quit();
}

void StoreWorker::scheduleWrite()
{
    // Queued behind the records already on their way, so they go in one batch.
    if (m_writeScheduled || m_retry->isActive())
        return;
    m_writeScheduled = true;
    QMetaObject::invokeMethod(this, &StoreWorker::write, Qt::QueuedConnection);
}

void StoreWorker::write()
{
    m_writeScheduled = false;
    if (m_waiting.isEmpty() || m_retry->isActive())
        return;
    QString problem;
    if (m_unsynced) {
        m_unsynced = false;
        spoolResult(m_spool->sync(&problem), problem);
    }
    if (!m_store) {
        problem.clear();
        m_store = m_factory(&problem);
        if (!m_store) {
            failed(problem);
            return;
        }
        if (!problem.isEmpty())
            emit storeNotice(std::exchange(problem, QString()));
    }
    const qsizetype count = std::min(m_waiting.size(), kMaxBatch);
    QList<CallRecord> batch;
    batch.reserve(count);
    qint64 lastSerial = 0;
    for (qsizetype i = 0; i < count; ++i) {
        batch << m_waiting[i].record;
        lastSerial = std::max(lastSerial, m_waiting[i].serial);
    }
    if (!m_store->store(batch, &problem)) {
        // A new connection next time: one that broke does not come back by itself.
        m_store.reset();
        failed(problem);
        return;
    }
    m_waiting.remove(0, count);
    if (lastSerial > 0)
        spoolResult(m_spool->markStored(lastSerial, &problem), problem);
    if (m_failing) {
        m_failing = false;
        m_delayMs = m_delays.firstMs;
        emit storeBack();
    }
    if (!m_waiting.isEmpty())
        scheduleWrite();
}

void StoreWorker::failed(const QString& reason)
{
    if (!m_failing) {
        m_failing = true;
        emit storeFailed(reason.isEmpty() ? QStringLiteral("Die Anrufdatenbank nimmt keine Anrufe an.") : reason);
    }
    m_retry->start(m_delayMs);
    m_delayMs = std::min(m_delayMs * 2, m_delays.lastMs);
}

void StoreWorker::spoolResult(bool ok, const QString& problem)
{
    if (!ok && !m_spoolFailing)
        emit spoolProblem(m_spool->writeProblem(problem));
    m_spoolFailing = !ok;
}

} // namespace tarvo
