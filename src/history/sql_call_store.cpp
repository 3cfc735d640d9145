#include "sql_call_store.h"

#include "call_columns.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace tarvo {

namespace {

// Several calls a statement: a server across the network then answers a
// batch in a few round trips instead of one per call.
constexpr qsizetype kRowsPerInsert = 50;

QString insertStatement(qsizetype rows)
{
    const QString row = QLatin1Char('(')
        + QStringLiteral("?,").repeated(kCallColumns.count(QLatin1Char(',')) + 1).chopped(1) + QLatin1Char(')');
    // A call already there (retry, second import) is kept as it is.
    return QStringLiteral("INSERT INTO calls (%1) VALUES %2 ON CONFLICT (site, terminal, begin_utc) DO NOTHING")
        .arg(kCallColumns, (row + QLatin1Char(',')).repeated(rows).chopped(1));
}

} // namespace

SqlCallStore::SqlCallStore(std::unique_ptr<HistoryDatabase> database) : m_database(std::move(database)) {}

bool SqlCallStore::store(const QList<CallRecord>& records, QString* problem)
{
    for (const CallRecord& record : records)
        if (!record.begin.isValid() || !record.end.isValid()) {
            *problem = QStringLiteral("Ein Anruf ohne gültigen Beginn oder gültiges Ende lässt sich nicht speichern.");
            return false;
        }
    if (records.isEmpty())
        return true;
    QSqlDatabase& db = m_database->connection();
    if (!db.transaction()) {
        *problem = QStringLiteral("Die Anrufdatenbank nimmt nichts an: %1").arg(db.lastError().text());
        return false;
    }
    {
        QSqlQuery insert(db);
        qsizetype prepared = 0;
        for (qsizetype first = 0; first < records.size(); first += kRowsPerInsert) {
            const qsizetype rows = std::min(kRowsPerInsert, records.size() - first);
            if (rows != prepared) {
                insert.prepare(insertStatement(rows));
                prepared = rows;
            }
            for (qsizetype i = first; i < first + rows; ++i)
                bindCall(insert, records[i]);
            if (!m_database->exec(insert, problem)) {
                insert = QSqlQuery();
                db.rollback();
                return false;
            }
        }
    }
    if (!db.commit()) {
        *problem = QStringLiteral("Die Anrufdatenbank nimmt nichts an: %1").arg(db.lastError().text());
        db.rollback();
        return false;
    }
    return true;
}

std::optional<qint64> SqlCallStore::deleteOlderThan(int months, const QDateTime& now, QString* problem)
{
    if (months <= 0)
        return 0;
    // In slices, each within the time limit, so that the first clean-up of
    // years of calls finishes too; what one slice deleted stays deleted.
    constexpr int kSlice = 5000;
    const qint64 cutoff = now.addMonths(-months).toSecsSinceEpoch();
    QSqlQuery remove(m_database->connection());
    remove.prepare(QStringLiteral("DELETE FROM calls WHERE id IN"
                                  " (SELECT id FROM calls WHERE begin_utc < ? ORDER BY begin_utc LIMIT ?)"));
    qint64 deleted = 0;
    for (;;) {
        remove.addBindValue(cutoff);
        remove.addBindValue(kSlice);
        if (!m_database->exec(remove, problem))
            return std::nullopt;
        const int slice = remove.numRowsAffected();
        deleted += slice;
        if (slice < kSlice)
            return deleted;
    }
}

} // namespace tarvo
