#include "sql_call_store.h"

#include "call_columns.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tarvo {

namespace {

// PostgreSQL rows a statement: the JSON text of a batch stays a few hundred
// kilobytes, and a server across the network answers it in one round trip.
constexpr qsizetype kRowsPerInsert = 1000;

// A call already there (retry, second import) is kept as it is.
QString insertStatement(const QString& rows)
{
    return QStringLiteral("INSERT INTO calls (%1) %2 ON CONFLICT (site, terminal, begin_utc) DO NOTHING")
        .arg(kCallColumns, rows);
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
    if (!insert(records, problem)) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        *problem = QStringLiteral("Die Anrufdatenbank nimmt nichts an: %1").arg(db.lastError().text());
        db.rollback();
        return false;
    }
    return true;
}

bool SqlCallStore::insert(const QList<CallRecord>& records, QString* problem)
{
    if (!m_database->dialect().postgres)
        return m_database->execSqliteRows(
            insertStatement(QStringLiteral("VALUES ") + callRowPlaceholders()), records.size(),
            [&records](sqlite3_stmt* statement, qsizetype row) { bindCallToSqlite(statement, records[row]); }, problem);
    QSqlQuery insert(m_database->connection());
    insert.prepare(insertStatement(callRowsSelect()));
    for (qsizetype first = 0; first < records.size(); first += kRowsPerInsert) {
        insert.addBindValue(QString::fromUtf8(callRowsJson(records.mid(first, kRowsPerInsert))));
        if (!m_database->exec(insert, problem))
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
