/*
 * Fills a table model with calls from the store, using two workers on threads of their own: one
 * reads pages, new calls and sites, the other reads totals. Every reset raises m_generation and
 * stores it in m_latest, which the workers share, and any answer tagged with an older generation
 * is ignored. Pages are appended as the view scrolls. Calls stored later are asked for beyond
 * m_newestId, by a retry timer after expectNewCalls and by a periodic timer, and are inserted at
 * the top. m_ids stops a call arriving both ways from showing twice.
 */
#include "call_list_model.h"

#include "call_list_worker.h"
#include "number_directory.h"

#include <QBrush>
#include <QFont>

namespace tarvo {

namespace {

// Spacing of the retries after expectNewCalls: 15 tries of 300 ms ask for about 4.5 seconds.
constexpr int kNewCallTryMs = 300;
// Total time the destructor waits for both threads together.
constexpr int kCloseWaitMs = 200;
constexpr int kNewCallTries = 15;
constexpr int kOtherSitesMs = 20000;
// More new calls at once than this (an import) read the list afresh.
constexpr int kMostNewCalls = 500;

} // namespace

// The workers receive m_latest, which is declared before the thread and worker members and so
// already exists when they are built.
CallListModel::CallListModel(const QString& address, QObject* parent)
    : QAbstractTableModel(parent)
    , m_thread(new QThread)
    , m_worker(new CallListWorker(address, m_latest))
    , m_totalsThread(new QThread)
    , m_totalsWorker(new CallListWorker(address, m_latest))
{
    m_thread->setObjectName(QStringLiteral("Anrufliste"));
    m_totalsThread->setObjectName(QStringLiteral("Anrufsummen"));
    // Both threads are wired alike: each worker lives on its thread and is deleted there when the
    // thread ends, and a failure from either worker becomes the model's problem.
    for (auto [thread, worker] : {std::pair{m_thread, m_worker}, std::pair{m_totalsThread, m_totalsWorker}}) {
        worker->moveToThread(thread);
        connect(thread, &QThread::finished, worker, &QObject::deleteLater);
        connect(worker, &CallListWorker::failed, this, &CallListModel::setProblem);
    }
    connect(m_worker, &CallListWorker::pageRead, this, &CallListModel::pageRead);
    connect(m_worker, &CallListWorker::pageFailed, this, [this](quint64 generation, const QString& problem) {
        if (generation != m_generation)
            return;
        // Asked again only for another filter or order: a failing store is not hammered.
        m_fetching = false;
        m_more = false;
        setProblem(problem);
        emit pageArrived();
    });
    connect(m_worker, &CallListWorker::storedAfterRead, this, &CallListModel::storedAfterRead);
    // Totals for an earlier filter are dropped.
    connect(m_totalsWorker, &CallListWorker::totalsRead, this, [this](quint64 generation, const CallTotals& totals) {
        if (generation == m_generation)
            emit totalsChanged(totals);
    });
    connect(m_worker, &CallListWorker::sitesRead, this, &CallListModel::sitesChanged);
    m_thread->start();
    m_totalsThread->start();

    m_newCallTries.setSingleShot(true);
    m_newCallTries.setInterval(kNewCallTryMs);
    connect(&m_newCallTries, &QTimer::timeout, this, &CallListModel::readNewCalls);
    m_otherSites.setInterval(kOtherSitesMs);
    connect(&m_otherSites, &QTimer::timeout, this, &CallListModel::readNewCalls);
    m_otherSites.start();

    // Queued ahead of restart's first page on the same worker, so the sites are read first.
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->readSites(); }, Qt::QueuedConnection);
    restart();
}

CallListModel::~CallListModel()
{
    // Questions not yet asked are skipped. The one running may wait for a
    // server that does not answer: then the thread ends on its own, later,
    // rather than holding up the window's closing.
    m_latest->store(std::numeric_limits<quint64>::max());
    // One deadline covers both waits, so closing takes at most about 200 ms in all.
    const QDeadlineTimer closing(kCloseWaitMs);
    for (QThread* thread : {m_thread, m_totalsThread}) {
        // A thread still busy when the wait runs out deletes itself once it ends.
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->quit();
    }
    for (QThread* thread : {m_thread, m_totalsThread})
        if (thread->wait(closing))
            delete thread; // and with it the deletion it had asked for
}

void CallListModel::setDirectory(const NumberDirectory* directory)
{
    m_directory = directory;
    // Repaints every row's columns from Nummer to Ort, whose texts may come from the directory.
    if (!m_calls.isEmpty())
        emit dataChanged(index(0, Nummer), index(rowCount() - 1, Ort));
}

void CallListModel::setFilter(const CallFilter& filter)
{
    // Always restarts, even for an equal filter; setOrder skips an equal order.
    m_filter = filter;
    restart();
}

void CallListModel::setOrder(const CallOrder& order)
{
    if (order == m_order)
        return;
    m_order = order;
    restart();
}

std::optional<CallSortColumn> CallListModel::sortColumn(int column)
{
    return CallListColumns::sortColumn(column);
}

void CallListModel::restart()
{
    // The generation is raised before the model empties, so every answer still on its way is
    // already stale.
    m_latest->store(++m_generation);
    beginResetModel();
    m_calls.clear();
    m_ids.clear();
    m_more = true;
    m_fetching = false;
    // Zero means the store's newest id is not yet known; the first page sets it.
    m_newestId = 0;
    endResetModel();
    requestPage();
    requestTotals();
}

void CallListModel::requestPage()
{
    // Only one page is requested at a time, and none after the last.
    if (m_fetching || !m_more)
        return;
    m_fetching = true;
    std::optional<PageKey> after;
    // The next page continues after the key of the last row held, in the current order. The first
    // page has no key.
    if (!m_calls.isEmpty())
        after = m_calls.last().key(m_order);
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, generation = m_generation, filter = m_filter, order = m_order, after] {
            worker->readPage(generation, filter, order, after, kPageSize);
        },
        Qt::QueuedConnection);
}

void CallListModel::requestTotals()
{
    QMetaObject::invokeMethod(
        m_totalsWorker,
        [worker = m_totalsWorker, generation = m_generation, filter = m_filter] {
            worker->readTotals(generation, filter);
        },
        Qt::QueuedConnection);
}

void CallListModel::pageRead(quint64 generation, const QList<StoredCall>& calls, bool last, qint64 newestId)
{
    if (generation != m_generation)
        return;
    // Only the first page of a generation sets the newest id, which is where readNewCalls starts
    // asking.
    if (m_calls.isEmpty() && m_newestId == 0)
        m_newestId = newestId;
    m_fetching = false;
    m_more = !last;
    // Calls already inserted at the top by storedAfterRead are skipped here.
    QList<StoredCall> fresh;
    for (const StoredCall& call : calls)
        if (!m_ids.contains(call.id))
            fresh << call;
    if (!fresh.isEmpty()) {
        beginInsertRows({}, int(m_calls.size()), int(m_calls.size() + fresh.size() - 1));
        for (const StoredCall& call : fresh)
            m_ids.insert(call.id);
        m_calls += fresh;
        endInsertRows();
    }
    setProblem({});
    emit pageArrived();
}

void CallListModel::expectNewCalls()
{
    // A fresh wait marks the newest id known now. A call expected while tries remain only renews
    // the count and keeps the earlier mark.
    if (m_triesLeft == 0)
        m_awaitedAfterId = m_newestId;
    m_triesLeft = kNewCallTries;
    m_newCallTries.start();
}

void CallListModel::readNewCalls()
{
    // Before the first page the list does not know where new calls begin.
    if (m_newestId == 0 && m_more) {
        // Keeps the retry timer running while tries are left, so the wait outlasts a slow first
        // page.
        if (m_triesLeft > 0)
            m_newCallTries.start();
        return;
    }
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, generation = m_generation, filter = m_filter, after = m_newestId] {
            // At most kMostNewCalls are asked for; a full answer makes storedAfterRead restart the
            // list.
            worker->readStoredAfter(generation, filter, after, kMostNewCalls);
        },
        Qt::QueuedConnection);
}

void CallListModel::storedAfterRead(quint64 generation, const QList<StoredCall>& calls, qint64 newestId)
{
    if (generation != m_generation)
        return;
    // Example: with the awaited mark at id 40, an answer whose newest is 41 ends the tries. An
    // answer with 40 uses up one try and rearms the timer until none are left.
    if (m_triesLeft > 0) {
        // The awaited call is stored (whether the filter lets it through or not).
        if (newestId > m_awaitedAfterId)
            m_triesLeft = 0;
        else if (--m_triesLeft > 0)
            m_newCallTries.start();
    }
    if (newestId <= m_newestId)
        return;
    // A full answer may have more calls beyond it, so the list is read afresh rather than left
    // with a gap.
    if (calls.size() >= kMostNewCalls) {
        restart();
        return;
    }
    m_newestId = newestId;
    QList<StoredCall> fresh;
    for (const StoredCall& call : calls)
        if (!m_ids.contains(call.id))
            fresh << call;
    if (fresh.isEmpty())
        return;
    // At the top, whatever the order: the newest are what the user waits for.
    beginInsertRows({}, 0, int(fresh.size() - 1));
    for (const StoredCall& call : fresh)
        m_ids.insert(call.id);
    m_calls = fresh + m_calls;
    endInsertRows();
    // The new calls change the totals, so they are read again.
    requestTotals();
}

void CallListModel::setProblem(const QString& problem)
{
    // Emits only on a change, so a repeated failure or repeated success does not signal again.
    if (problem == m_problem)
        return;
    m_problem = problem;
    emit problemChanged(problem);
}

int CallListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_calls.size());
}

int CallListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant CallListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_calls.size())
        return {};
    const StoredCall& call = m_calls[index.row()];
    const bool missed = call.record.kind == CallKind::Missed;
    switch (role) {
    case Qt::DisplayRole:
        return CallListColumns::text(call.record, index.column(), m_directory);
    case Qt::UserRole:
        return call.record.number;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(CallListColumns::isNumber(index.column())
                                       ? Qt::AlignRight | Qt::AlignVCenter
                                       : Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        if (missed && index.column() == Art) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ForegroundRole:
        // Missed calls are dark red in every column; only their Art column is also bold.
        if (missed)
            return QBrush(Qt::darkRed);
        return {};
    }
    return {};
}

QVariant CallListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return CallListColumns::heading(section);
    return {};
}

bool CallListModel::canFetchMore(const QModelIndex& parent) const
{
    // m_more turns false after the last page or a failed one, so scrolling stops asking a failing
    // store.
    return !parent.isValid() && m_more;
}

void CallListModel::fetchMore(const QModelIndex& parent)
{
    // requestPage ignores the call while a page is already on its way.
    if (!parent.isValid())
        requestPage();
}

} // namespace tarvo
