#pragma once

#include "history_address.h"
#include "sql_dialect.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

class QSqlError;
class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;

namespace tarvo {

// One connection to the call history, opened, checked and brought to the
// current schema. Qt SQL connections belong to the thread that opened them:
// the writer opens its own in its worker thread, the call list another in
// the window's. Queries run under a time limit so that a slow server or a
// huge filter cannot hold the caller for long.
class HistoryDatabase {
public:
    enum class Status {
        Opened,
        MovedAside, // opened as a new file; the old one was unreadable and lies beside it
        Newer,      // a later program's schema: left untouched
        Failed,
    };
    struct Opening {
        std::unique_ptr<HistoryDatabase> database; // set for Opened and MovedAside
        Status status = Status::Failed;
        QString message; // German; for MovedAside where the old file went
    };

    static constexpr int kQueryLimitMs = 5000;

    static Opening open(const HistoryAddress& address, int queryLimitMs = kQueryLimitMs);
    // The store the setting Anrufdatenbank names; Failed, with the reason
    // parseHistoryAddress gives, when the setting names none.
    static Opening open(const QString& setting, int queryLimitMs = kQueryLimitMs);
    ~HistoryDatabase();
    HistoryDatabase(const HistoryDatabase&) = delete;
    HistoryDatabase& operator=(const HistoryDatabase&) = delete;

    QSqlDatabase& connection() { return m_db; }
    const SqlDialect& dialect() const { return m_dialect; }

    // Runs a prepared query under the time limit. False with a German
    // reason in problem; a query given up for taking too long says so.
    bool exec(QSqlQuery& query, QString* problem);
    bool exec(QSqlQuery& query, const QString& sql, QString* problem);
    // SQLite only: runs sql, prepared once, for each of rows, bind filling
    // its placeholders for that row, under the same time limit and with the
    // same messages as exec. Qt SQL's binding costs more per value than
    // SQLite's own work; an import of many rows feels it.
    using SqliteRowBinder = std::function<void(sqlite3_stmt* statement, qsizetype row)>;
    bool execSqliteRows(const QString& sql, qsizetype rows, const SqliteRowBinder& bind, QString* problem);
    // SQLite only: runs the query sql with values bound in order and hands
    // each row of its result to read, under the same time limit and with
    // the same messages as exec. Qt SQL turns every value of every row into
    // a QVariant first; a long export feels that more than the query.
    using SqliteRowReader = std::function<void(sqlite3_stmt* row)>;
    bool selectSqliteRows(const QString& sql, const QVariantList& values, const SqliteRowReader& read,
                          QString* problem);
    // After the last next(): false, with the reason, when reading the rows
    // stopped on an error or at the time limit rather than at the end.
    bool readAll(const QSqlQuery& query, QString* problem) const;

private:
    HistoryDatabase(const SqlDialect& dialect, int queryLimitMs);
    static int onSqliteProgress(void* self);
    bool installTimeLimit();
    bool explain(const QSqlQuery& query, QString* problem) const;
    bool explain(const QSqlError& error, QString* problem) const;
    sqlite3* sqliteHandle() const;
    // Prepares sql on the SQLite connection and starts the time limit.
    int prepareSqlite(const QString& sql, sqlite3_stmt** statement);
    // Finalizes the statement: true when result says it ran to its end,
    // otherwise false with the German reason.
    bool finishSqlite(sqlite3_stmt* statement, int result, QString* problem);

    const SqlDialect& m_dialect;
    const int m_queryLimitMs;
    QString m_connectionName;
    QSqlDatabase m_db;
    QDeadlineTimer m_deadline{QDeadlineTimer::Forever};
};

} // namespace tarvo
