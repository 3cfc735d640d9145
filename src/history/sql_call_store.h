#pragma once

#include "call_store.h"
#include "history_database.h"

#include <QDateTime>
#include <memory>
#include <optional>

namespace tarvo {

// The call store in a SQLite file or on a PostgreSQL server.
class SqlCallStore : public CallStore {
public:
    explicit SqlCallStore(std::unique_ptr<HistoryDatabase> database);

    bool store(const QList<CallRecord>& records, QString* problem) override;

    // Deletes the calls that began more than the given months before now;
    // 0 keeps everything. The number deleted, or empty with a German reason.
    std::optional<qint64> deleteOlderThan(int months, const QDateTime& now, QString* problem);

private:
    // Within the open transaction.
    bool insert(const QList<CallRecord>& records, QString* problem);

    std::unique_ptr<HistoryDatabase> m_database;
};

} // namespace tarvo
