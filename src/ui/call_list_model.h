#pragma once

#include "call_list_columns.h"
#include "call_queries.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

namespace tarvo {

class CallListWorker;
class NumberDirectory;

// The calls of a filter in an order, as the call list's table shows them:
// read a page at a time as the view scrolls down, so that it holds only
// what was fetched, by a worker on a thread of its own (and the totals by
// another). Calls stored while it is open come in at the top.
class CallListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Column = CallListColumns::Column;
    using enum CallListColumns::Column;
    static constexpr int kPageSize = 200;

    // address: the setting Anrufdatenbank. Starts reading all calls, newest first.
    explicit CallListModel(const QString& address, QObject* parent = nullptr);
    ~CallListModel() override;

    // Name and Ort come from it; null leaves them empty. Not owned.
    void setDirectory(const NumberDirectory* directory);
    // Each starts the list afresh; answers to the earlier ones are dropped.
    void setFilter(const CallFilter& filter);
    void setOrder(const CallOrder& order);
    const CallFilter& filter() const { return m_filter; }
    const CallOrder& order() const { return m_order; }
    // The column's order, or none for a column the store cannot order by.
    static std::optional<CallSortColumn> sortColumn(int column);

    // A call was finished or missed: the store gets it shortly, from the
    // writer's thread, so the model asks a few times until it is there.
    void expectNewCalls();
    // Asks once for what was stored since the list was read.
    void readNewCalls();

    const StoredCall& call(int row) const { return m_calls[row]; }
    bool fetching() const { return m_fetching; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    void totalsChanged(const tarvo::CallTotals& totals);
    void sitesChanged(const QStringList& sites);
    // A German reason when the store failed; empty when it answered again.
    void problemChanged(const QString& problem);
    // A page arrived (also an empty one).
    void pageArrived();

private:
    void restart();
    void requestPage();
    void requestTotals();
    void pageRead(quint64 generation, const QList<StoredCall>& calls, bool last, qint64 newestId);
    void storedAfterRead(quint64 generation, const QList<StoredCall>& calls, qint64 newestId);
    void setProblem(const QString& problem);

    CallFilter m_filter;
    CallOrder m_order;
    const NumberDirectory* m_directory = nullptr;
    QList<StoredCall> m_calls;
    QSet<qint64> m_ids; // of m_calls: a call is shown once, however it came
    bool m_more = true;
    bool m_fetching = false;
    qint64 m_newestId = 0;        // the store's newest when the list was read
    qint64 m_awaitedAfterId = -1; // a new call is awaited beyond this id
    int m_triesLeft = 0;
    QString m_problem;
    quint64 m_generation = 0;
    std::shared_ptr<std::atomic<quint64>> m_latest = std::make_shared<std::atomic<quint64>>(0);
    QThread* m_thread; // deletes itself once it has ended
    CallListWorker* m_worker; // lives on m_thread, deleted there
    // The totals read every call of the filter: on a connection and thread
    // of their own, so that the next filter's first page never waits for them.
    QThread* m_totalsThread;
    CallListWorker* m_totalsWorker;
    QTimer m_newCallTries;
    QTimer m_otherSites; // calls another site stores come in now and then
};

} // namespace tarvo
