#include "csv_download.h"

#include "call_queries.h"
#include "csv_export.h"
#include "history_database.h"
#include "paged_calls.h"
#include "web_worker.h"

#include <QDeadlineTimer>
#include <QIODevice>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <functional>
#include <utility>

namespace tarvo {

namespace {

constexpr int kPageSize = 1000;
// A producer waiting for the next question wakes at once; one inside a
// query is waited for only this long before it is left to end on its own.
constexpr int kCloseWaitMs = 200;

} // namespace

struct CsvDownload::Gate {
    QString address;
    QMutex lock;
    QWaitCondition asked;
    int wanted = 0; // pieces asked for and not yet handed over
    std::atomic<bool> cancelled{false};
    CsvDownload* owner = nullptr; // null once the GUI side is gone

    // Waits until a piece is wanted, then posts it to the GUI side. False
    // once that side is gone.
    bool handOver(const QByteArray& bytes)
    {
        const QMutexLocker locked(&lock);
        while (wanted == 0 && !cancelled.load())
            asked.wait(&lock);
        if (cancelled.load() || !owner)
            return false;
        --wanted;
        CsvDownload* to = owner;
        QMetaObject::invokeMethod(to, [to, bytes] { emit to->chunk(bytes); }, Qt::QueuedConnection);
        return true;
    }

    void finish(bool ok, const QString& problem)
    {
        const QMutexLocker locked(&lock);
        if (CsvDownload* to = owner)
            QMetaObject::invokeMethod(to, [to, ok, problem] { emit to->finished(ok, problem); },
                                      Qt::QueuedConnection);
    }
};

namespace {

// Collects what the CSV writer writes and hands it over a chunk at a time,
// waiting while the GUI side has not asked for more.
class ChunkDevice final : public QIODevice {
public:
    using HandOver = std::function<bool(const QByteArray&)>;
    explicit ChunkDevice(HandOver handOver) : m_handOver(std::move(handOver)) { open(QIODevice::WriteOnly); }

    bool isSequential() const override { return true; }
    // The last, short piece; none when nothing is left.
    bool handOverRest() { return m_buffer.isEmpty() || handOver(); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        m_buffer.append(data, size);
        if (m_buffer.size() >= CsvDownload::kChunkBytes && !handOver())
            return -1;
        return size;
    }

private:
    bool handOver()
    {
        const QByteArray piece = std::exchange(m_buffer, QByteArray());
        m_buffer.reserve(CsvDownload::kChunkBytes + 1024);
        if (m_handOver(piece))
            return true;
        setErrorString(QStringLiteral("Der Empfänger hat abgebrochen."));
        return false;
    }

    HandOver m_handOver;
    QByteArray m_buffer;
};

} // namespace

CsvDownload::CsvDownload(QString historyAddress, QObject* parent)
    : QObject(parent), m_gate(std::make_shared<Gate>())
{
    m_gate->address = std::move(historyAddress);
    m_gate->owner = this;
}

CsvDownload::~CsvDownload()
{
    {
        const QMutexLocker locked(&m_gate->lock);
        m_gate->owner = nullptr;
        m_gate->cancelled = true;
        m_gate->asked.wakeAll();
    }
    if (m_thread && m_thread->wait(QDeadlineTimer(kCloseWaitMs)))
        delete m_thread.data(); // and with it the deletion it had asked for
}

void CsvDownload::start(const CallFilter& filter)
{
    if (m_thread)
        return;
    more();
    std::shared_ptr<Gate> gate = m_gate;
    m_thread = QThread::create([gate, filter] {
        HistoryDatabase::Opening opening = HistoryDatabase::open(gate->address);
        if (!opening.database) {
            gate->finish(false, opening.message);
            return;
        }
        CallQueries queries(std::move(opening.database));
        QString storeProblem;
        const CallRecordSource pages = pagedCalls(queries, filter, kPageSize, &storeProblem);
        const CallRecordSource source = [&](CallRecord* next) { return !gate->cancelled.load() && pages(next); };
        ChunkDevice device([&](const QByteArray& bytes) { return gate->handOver(bytes); });
        QString problem;
        bool ok = exportCallsCsv(device, CsvForm::German, source, &problem);
        if (ok && !storeProblem.isEmpty()) {
            ok = false;
            problem = storeProblem;
        }
        if (ok && !device.handOverRest()) {
            ok = false;
            problem = device.errorString();
        }
        gate->finish(ok, problem);
    });
    m_thread->setObjectName(QStringLiteral("CSV-Download"));
    connect(m_thread.data(), &QThread::finished, m_thread.data(), &QObject::deleteLater);
    startWebWorker(*m_thread);
}

void CsvDownload::more()
{
    const QMutexLocker locked(&m_gate->lock);
    ++m_gate->wanted;
    m_gate->asked.wakeAll();
}

} // namespace tarvo
