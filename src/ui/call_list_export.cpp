/*
 * Exports filtered calls to CSV on a thread of its own. writeCsv opens its own connection, pages
 * the calls through a counting source into a QSaveFile, and commits only if every step succeeded
 * and the job was not cancelled. The object and its thread share a Run: the destructor raises the
 * cancel flag and, under the lock, clears the owner, so a result never reaches a deleted object.
 */
#include "call_list_export.h"

#include "call_queries.h"
#include "csv_export.h"
#include "paged_calls.h"

#include <QLocale>
#include <QMutex>
#include <QSaveFile>
#include <QThread>
#include <atomic>

namespace tarvo {

namespace {

constexpr int kExportPageSize = 2000;

// The rows written, or the reason they were not.
qint64 writeCsv(const QString& address, const CallFilter& filter, const QString& path,
                const std::atomic<bool>& cancelled, QString* problem)
{
    HistoryDatabase::Opening opening = HistoryDatabase::open(address);
    if (!opening.database) {
        *problem = opening.message;
        return 0;
    }
    CallQueries queries(std::move(opening.database));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *problem = QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(path, file.errorString());
        return 0;
    }
    QString storeProblem;
    const CallRecordSource pages = pagedCalls(queries, filter, kExportPageSize, &storeProblem);
    qint64 rows = 0;
    // Counts the rows handed to the writer. Once cancelled, it hands on no further row.
    const CallRecordSource counted = [&](CallRecord* next) {
        if (cancelled.load() || !pages(next))
            return false;
        ++rows;
        return true;
    };
    if (!exportCallsCsv(file, csvFormFor(QLocale()), counted, problem))
        return 0;
    // A store failure while paging is checked only after writing, so a file cut short by it is
    // never committed.
    if (!storeProblem.isEmpty()) {
        *problem = storeProblem;
        return 0;
    }
    // Returning without commit leaves the target file untouched, since QSaveFile discards its
    // temporary file when destroyed.
    if (cancelled.load())
        return 0;
    if (!file.commit()) {
        *problem = QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(path, file.errorString());
        return 0;
    }
    return rows;
}

} // namespace

struct CallListExport::Run {
    std::atomic<bool> cancelled{false};
    QMutex ownerLock;
    CallListExport* owner; // null once the job has ended
};

CallListExport::CallListExport(QObject* parent) : QObject(parent) {}

CallListExport::~CallListExport()
{
    if (!m_running)
        return;
    m_running->cancelled = true;
    // Once this lock is held, the thread has either queued its result already or will find owner
    // null and queue nothing. A result already queued is dropped by Qt together with its destroyed
    // context object.
    const QMutexLocker lock(&m_running->ownerLock);
    m_running->owner = nullptr;
}

bool CallListExport::start(const QString& address, const CallFilter& filter, const QString& path)
{
    if (m_running)
        return false;
    // Held by both the object and the thread's lambda, so the Run outlives whichever ends first.
    auto run = std::make_shared<Run>();
    run->owner = this;
    m_running = run;
    QThread* thread = QThread::create([run, address, filter, path] {
        QString problem;
        const qint64 rows = writeCsv(address, filter, path, run->cancelled, &problem);
        // The lock keeps the destructor from clearing owner between this test and the posting.
        const QMutexLocker lock(&run->ownerLock);
        if (CallListExport* owner = run->owner)
            QMetaObject::invokeMethod(
                owner,
                [owner, rows, path, problem] {
                    // Cleared on the owner's thread before the signal, so a slot connected to
                    // finished can already start the next export.
                    owner->m_running.reset();
                    emit owner->finished(rows, path, problem);
                },
                Qt::QueuedConnection);
    });
    // The thread object deletes itself once its function returns; nothing waits for it.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return true;
}

} // namespace tarvo
