#pragma once

#include "call_spool.h"
#include "call_store.h"

#include <QObject>
#include <functional>
#include <memory>

class QTimer;

namespace tarvo {

// Makes the store on the thread that will use it (a database connection
// belongs to the thread that opened it). Null, with a German reason, when
// it cannot be opened now; a store with a text is one that opened with
// something to tell (storeNotice). Runs again after a failure, so it must
// hold what it needs by value.
using CallStoreFactory = std::function<std::unique_ptr<CallStore>(QString* problem)>;

// How long the writer waits before trying a store that failed again: the
// first wait, doubled after every further failure up to the last.
struct RetryDelays {
    int firstMs = 1000;
    int lastMs = 30000;
};

// The history writer's half on the store's thread: keeps the records it is
// handed in order and writes them in batches; when the store fails it keeps
// them and tries again later, telling once that it fails and once that it
// works again. Only HistoryWriter makes one.
class StoreWorker final : public QObject {
    Q_OBJECT
public:
    StoreWorker(std::shared_ptr<CallSpool> spool, CallStoreFactory factory, RetryDelays delays);
    ~StoreWorker() override;

    // Both run on the worker's thread.
    void take(const QList<SpoolEntry>& entries);
    // Writes what waits if the store worked last time, closes the store and
    // ends the thread; what is not written stays in the spool.
    void stop();

signals:
    void storeFailed(const QString& reason);
    void storeBack();
    void spoolProblem(const QString& problem);
    // The store opened, but had something to say (a damaged file moved aside).
    void storeNotice(const QString& notice);

private:
    void scheduleWrite();
    void write();
    void failed(const QString& reason);
    void spoolResult(bool ok, const QString& problem);

    std::shared_ptr<CallSpool> m_spool;
    CallStoreFactory m_factory;
    RetryDelays m_delays;
    std::unique_ptr<CallStore> m_store;
    QList<SpoolEntry> m_waiting;
    QTimer* m_retry;
    int m_delayMs;
    bool m_writeScheduled = false;
    bool m_unsynced = false;
    bool m_failing = false;
    bool m_spoolFailing = false;
};

} // namespace tarvo
