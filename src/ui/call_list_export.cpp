#include "call_list_export.h"

#include "call_queries.h"
#include "csv_export.h"
#include "history_address.h"
#include "paged_calls.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QThread>

namespace tarvo {

namespace {

constexpr int kExportPageSize = 2000;

// The rows written, or the reason they were not.
qint64 writeCsv(const QString& address, const CallFilter& filter, const QString& path,
                const std::atomic<bool>& cancelled, QString* problem)
{
    const std::optional<HistoryAddress> parsed = parseHistoryAddress(address, problem);
    if (!parsed)
        return 0;
    HistoryDatabase::Opening opening = HistoryDatabase::open(*parsed);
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
    const CallRecordSource counted = [&](CallRecord* next) {
        if (cancelled.load() || !pages(next))
            return false;
        ++rows;
        return true;
    };
    if (!exportCallsCsv(file, csvFormFor(QLocale()), counted, problem))
        return 0;
    if (!storeProblem.isEmpty()) {
        *problem = storeProblem;
        return 0;
    }
    if (cancelled.load())
        return 0;
    if (!file.commit()) {
        *problem = QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(path, file.errorString());
        return 0;
    }
    return rows;
}

} // namespace

CallListExport::CallListExport(QObject* parent) : QObject(parent) {}

CallListExport::~CallListExport()
{
    if (!m_thread)
        return;
    m_cancelled = true;
    m_thread->wait();
    delete m_thread;
}

bool CallListExport::start(const QString& address, const CallFilter& filter, const QString& path)
{
    if (m_thread)
        return false;
    m_cancelled = false;
    m_thread = QThread::create([this, address, filter, path] {
        QString problem;
        const qint64 rows = writeCsv(address, filter, path, m_cancelled, &problem);
        // Delivered on the window's thread; dropped with the job if it ended meanwhile.
        QMetaObject::invokeMethod(
            this,
            [this, rows, path, problem] {
                m_thread->wait();
                delete m_thread;
                m_thread = nullptr;
                emit finished(rows, path, problem);
            },
            Qt::QueuedConnection);
    });
    m_thread->start();
    return true;
}

} // namespace tarvo
