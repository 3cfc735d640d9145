#pragma once

#include "call_record.h"
#include "store_worker.h"

#include <QObject>
#include <memory>

class QThread;

namespace tarvo {

class CallSpool;

// Takes finished calls on the GUI thread and sees them into the store
// without ever waiting for it: each call is appended to the spool in the
// state folder, then written by a thread of its own that owns the store.
// Records the spool holds from an earlier run go first, in order.
class HistoryWriter final : public QObject {
    Q_OBJECT
public:
    // How long the destructor waits for the store's thread to finish a write
    // under way. A store that hangs longer (a server gone silent) is left to
    // the end of the process; its records are in the spool.
    static constexpr int kStopWaitMs = 3000;

    HistoryWriter(const QString& stateFolder, CallStoreFactory factory, RetryDelays delays = {},
                  QObject* parent = nullptr);
    ~HistoryWriter() override;

    // Reads the spool, reporting what it cannot read through spoolProblem,
    // and starts the thread. Connect the signals first; the first add()
    // starts the writer if this was not called.
    void start();

    // Appends the record to the spool and hands it on. Never waits for the store.
    void add(const CallRecord& record);

signals:
    // Once when the store stops taking records, with a German reason, and
    // once when it takes them again; never once per call.
    void storeFailed(const QString& reason);
    void storeBack();
    // German; lines of the spool that could not be read, or a spool that
    // cannot be written (once, until it can again).
    void spoolProblem(const QString& problem);
    // German; the store opened but had something to say (the factory gave
    // a store and a text), e.g. a damaged file it moved aside.
    void storeNotice(const QString& notice);

private:
    void handOver(const QList<SpoolEntry>& entries);

    std::shared_ptr<CallSpool> m_spool;
    QThread* m_thread;
    StoreWorker* m_worker;
    bool m_started = false;
    bool m_spoolFailing = false;
};

} // namespace tarvo
