/*
 * Opens the call history as SQLite or PostgreSQL through Qt SQL, checks it and migrates its
 * schema, then runs queries under a per-query deadline. open() builds a HistoryDatabase with its
 * own connection name, opens it, moves an unreadable SQLite file aside and retries once with a
 * fresh file, refuses a schema newer than callSchema() knows, switches SQLite to WAL and migrates,
 * and only then arms the time limit: for SQLite a progress handler polling m_deadline, for
 * PostgreSQL statement_timeout. The query methods reset m_deadline before running, and explain()
 * turns failures into German messages, recognising a query given up at the limit.
 */
#include "history_database.h"

#include "call_schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <sqlite3.h>

namespace tarvo {

namespace {

// SQLite's primary result codes for a file that is no database (any more).
bool isDamagedFile(const QSqlError& error)
{
    bool ok = false;
    // Extended result codes carry the primary code in their low byte, hence & 0xff; a code that is
    // not a number leaves ok false.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (code == SQLITE_NOTADB || code == SQLITE_CORRUPT);
}

bool isBusy(const QSqlError& error)
{
    bool ok = false;
    return (error.nativeErrorCode().toInt(&ok) & 0xff) == SQLITE_BUSY && ok;
}

// Switching a new file to WAL takes it for writing while this connection
// already reads it, and then SQLite answers "busy" at once instead of
// waiting: a second program switching the same file at that moment (two
// sites starting together) has it. That one is done in a moment.
bool switchToWal(QSqlDatabase& db, int waitMs, QString* problem)
{
    const QDeadlineTimer deadline(waitMs);
    QSqlQuery wal(db);
    // Retries only while the answer is busy, every 10 ms, until waitMs has passed; any other error
    // fails at once.
    while (!wal.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
        if (!isBusy(wal.lastError()) || deadline.hasExpired()) {
            *problem = wal.lastError().text();
            return false;
        }
        QThread::msleep(10);
    }
    return true;
}

bool isGivenUp(const QSqlError& error, const SqlDialect& dialect)
{
    if (dialect.postgres)
        return error.nativeErrorCode() == QLatin1String("57014"); // query_canceled
    bool ok = false;
    // A progress handler returning nonzero makes SQLite end the statement with SQLITE_INTERRUPT.
    return (error.nativeErrorCode().toInt(&ok) & 0xff) == SQLITE_INTERRUPT && ok;
}

// anrufe.sqlite.defekt-20261214-113005, and its journal files beside it, so
// the old data stays for whoever wants to rescue it.
bool moveAside(const QString& path, QString* movedTo)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".defekt-") + stamp;
    // A second damaged file within the same second gets -2, -3 and so on after the stamp.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".defekt-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(path, target))
        return false;
    // The -wal and -shm files belong to the old database and move with it under the same target
    // name.
    for (const char* suffix : {"-wal", "-shm"})
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            QFile::rename(path + QLatin1String(suffix), target + QLatin1String(suffix));
    *movedTo = target;
    return true;
}

QString newerMessage(const QString& where)
{
    return QStringLiteral("Die Anrufdatenbank %1 wurde von einer neueren Tarvo-Version angelegt. "
                          "Diese Version kann sie nicht lesen und lässt sie unverändert; "
                          "bitte die neuere Tarvo-Version verwenden.")
        .arg(where);
}

QString describe(const HistoryAddress& address)
{
    if (address.kind == HistoryAddress::Kind::Sqlite)
        return address.filePath;
    return QStringLiteral("%1 auf %2").arg(address.databaseName, address.host.isEmpty() ? QStringLiteral("localhost") : address.host);
}

} // namespace

HistoryDatabase::HistoryDatabase(const SqlDialect& dialect, int queryLimitMs)
    : m_dialect(dialect), m_queryLimitMs(queryLimitMs)
{
    // Each instance needs its own Qt connection name, since addDatabase replaces a connection of
    // the same name; the atomic counter keeps names distinct across threads.
    static std::atomic<int> counter{0};
    m_connectionName = QStringLiteral("tarvo-history-%1").arg(++counter);
    m_db = QSqlDatabase::addDatabase(QLatin1String(dialect.driver), m_connectionName);
}

HistoryDatabase::~HistoryDatabase()
{
    m_db.close();
    // Dropping m_db's reference first lets removeDatabase release a connection no longer in use.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

HistoryDatabase::Opening HistoryDatabase::open(const HistoryAddress& address, int queryLimitMs)
{
    Opening result;
    const QString where = describe(address);
    // fail discards any half-opened connection and moves the result out, so every early return
    // carries no database and status Failed.
    const auto fail = [&](const QString& reason) {
        result.database.reset();
        result.status = Status::Failed;
        result.message = QStringLiteral("Die Anrufdatenbank %1 lässt sich nicht öffnen: %2").arg(where, reason);
        return std::move(result);
    };
    const bool sqlite = address.kind == HistoryAddress::Kind::Sqlite;
    result.status = Status::Opened;

    // At most two attempts: the second only after the first moved a damaged SQLite file aside; a
    // damaged file on the second attempt fails.
    for (int attempt = 0; attempt < 2; ++attempt) {
        result.database.reset(new HistoryDatabase(sqlite ? SqlDialect::sqlite() : SqlDialect::postgresql(),
                                                  queryLimitMs));
        QSqlDatabase& db = result.database->m_db;
        if (!db.isValid())
            return fail(QStringLiteral("Der Qt-SQL-Treiber %1 fehlt.").arg(QLatin1String(result.database->m_dialect.driver)));
        if (sqlite) {
            if (!QDir().mkpath(QFileInfo(address.filePath).absolutePath()))
                return fail(QStringLiteral("Der Ordner lässt sich nicht anlegen."));
            db.setDatabaseName(address.filePath);
            // SQLite waits up to kQueryLimitMs for another connection's lock, independent of the
            // queryLimitMs passed in.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kQueryLimitMs));
        } else {
            db.setHostName(address.host);
            db.setPort(address.port);
            db.setUserName(address.user);
            db.setDatabaseName(address.databaseName);
            db.setConnectOptions(address.connectOptions);
        }
        if (!db.open())
            return fail(db.lastError().text());

        // Reading the header is the first access to the file; a file that is
        // no SQLite database (any more) is moved aside, never written over.
        QSqlQuery probe(db);
        if (sqlite && !probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            const QSqlError error = probe.lastError();
            // Releasing the probe before result.database is reset lets the connection close before
            // the file is renamed.
            probe = QSqlQuery();
            if (!isDamagedFile(error) || attempt > 0)
                return fail(error.text());
            result.database.reset();
            QString movedTo;
            if (!moveAside(address.filePath, &movedTo))
                return fail(QStringLiteral("Die Datei ist beschädigt und lässt sich nicht beiseite legen."));
            // A later failure in open() still overwrites this with Failed.
            result.status = Status::MovedAside;
            result.message = QStringLiteral("Die Anrufdatenbank %1 war nicht lesbar. Sie wurde nach %2 "
                                            "verschoben, und eine neue wurde angelegt.")
                                 .arg(where, movedTo);
            continue;
        }
        break;
    }

    // Every path that left database empty has returned, so it is set here.
    HistoryDatabase& database = *result.database;
    QSqlDatabase& db = database.m_db;
    QString problem;
    // Checked before anything is written, the journal mode included.
    const int version = readSchemaVersion(db, &problem);
    if (version < 0)
        return fail(problem);
    const auto refuseNewer = [&] {
        result.database.reset();
        result.status = Status::Newer;
        result.message = newerMessage(where);
        return std::move(result);
    };
    // A negative version is readSchemaVersion's failure; a version above the last step of
    // callSchema() is refused before WAL or migration could change the file.
    if (version > callSchema().last().version)
        return refuseNewer();
    // Readers (the call list) and the writer do not block each other.
    if (sqlite && !switchToWal(db, kQueryLimitMs, &problem))
        return fail(problem);

    // Without the time limit: a step that builds an index over years of
    // calls may take longer than any query should.
    switch (migrateSchema(db, database.m_dialect, callSchema(), &problem)) {
    case MigrationOutcome::Current:
    case MigrationOutcome::Upgraded:
        break;
    // migrateSchema can still report Newer, handled the same as the check above.
    case MigrationOutcome::Newer:
        return refuseNewer();
    case MigrationOutcome::Failed:
        return fail(problem);
    }

    // With the progress handler in place, a SQLite statement past m_deadline is interrupted;
    // PostgreSQL gets the same limit through statement_timeout for this session.
    if (sqlite) {
        if (!database.installTimeLimit())
            return fail(QStringLiteral("Die Zeitgrenze für Abfragen lässt sich nicht setzen."));
    } else {
        QSqlQuery limit(db);
        if (!limit.exec(QStringLiteral("SET statement_timeout = %1").arg(queryLimitMs)))
            return fail(limit.lastError().text());
    }
    return result;
}

HistoryDatabase::Opening HistoryDatabase::open(const QString& setting, int queryLimitMs)
{
    Opening result;
    // A setting that names no store leaves database empty and status at its default Failed, with
    // message from parseHistoryAddress.
    const std::optional<HistoryAddress> address = parseHistoryAddress(setting, &result.message);
    if (!address)
        return result;
    return open(*address, queryLimitMs);
}

int HistoryDatabase::onSqliteProgress(void* self)
{
    // SQLite calls this during long statements. m_deadline starts as Forever, so nothing is
    // interrupted before the first query sets it.
    return static_cast<HistoryDatabase*>(self)->m_deadline.hasExpired() ? 1 : 0;
}

sqlite3* HistoryDatabase::sqliteHandle() const
{
    const QVariant handle = m_db.driver()->handle();
    // The QSQLITE driver hands its connection as a QVariant holding sqlite3*; any other driver,
    // such as QPSQL, gives nullptr here.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

bool HistoryDatabase::installTimeLimit()
{
    sqlite3* connection = sqliteHandle();
    if (!connection)
        return false;
    // Every few thousand virtual machine steps: a few microseconds apart.
    sqlite3_progress_handler(connection, 4000, &HistoryDatabase::onSqliteProgress, this);
    return true;
}

bool HistoryDatabase::exec(QSqlQuery& query, QString* problem)
{
    // The limit holds until the next query starts, so it covers reading
    // the rows too.
    m_deadline.setRemainingTime(m_queryLimitMs);
    // explain always returns false, so the result is exec()'s own, with problem filled on failure.
    return query.exec() || explain(query, problem);
}

bool HistoryDatabase::exec(QSqlQuery& query, const QString& sql, QString* problem)
{
    m_deadline.setRemainingTime(m_queryLimitMs);
    return query.exec(sql) || explain(query, problem);
}

bool HistoryDatabase::execSqliteRows(const QString& sql, qsizetype rows, const SqliteRowBinder& bind,
                                     QString* problem)
{
    sqlite3_stmt* statement = nullptr;
    int result = prepareSqlite(sql, &statement);
    // Each step that reaches SQLITE_DONE is reset for the next row; the loop stops at the first
    // result other than SQLITE_OK, and a failed prepare means bind is never called.
    for (qsizetype row = 0; row < rows && result == SQLITE_OK; ++row) {
        bind(statement, row);
        result = sqlite3_step(statement);
        if (result == SQLITE_DONE)
            result = sqlite3_reset(statement);
    }
    // A finished loop leaves SQLITE_OK, turned into SQLITE_DONE so finishSqlite counts it as
    // success; with zero rows the call succeeds if the prepare did.
    return finishSqlite(statement, result == SQLITE_OK ? SQLITE_DONE : result, problem);
}

int HistoryDatabase::prepareSqlite(const QString& sql, sqlite3_stmt** statement)
{
    sqlite3* connection = sqliteHandle();
    m_deadline.setRemainingTime(m_queryLimitMs);
    // The length is in bytes: two per UTF-16 code unit. Without a SQLite connection this answers
    // SQLITE_MISUSE.
    return connection ? sqlite3_prepare16_v2(connection, sql.utf16(), int(sql.size() * 2), statement, nullptr)
                      : SQLITE_MISUSE;
}

bool HistoryDatabase::finishSqlite(sqlite3_stmt* statement, int result, QString* problem)
{
    if (result == SQLITE_DONE) {
        sqlite3_finalize(statement);
        return true;
    }
    // Read before finalizing, which may replace the connection's message.
    sqlite3* connection = sqliteHandle();
    const QString message = connection ? QString::fromUtf8(sqlite3_errmsg(connection))
                                       : QStringLiteral("keine SQLite-Verbindung");
    sqlite3_finalize(statement);
    // The native code is the SQLite result as text, so isGivenUp can find SQLITE_INTERRUPT in it.
    return explain(QSqlError(QString(), message, QSqlError::StatementError, QString::number(result)), problem);
}

namespace {

void bindToSqlite(sqlite3_stmt* statement, int place, const QVariant& value)
{
    // Strings are bound as UTF-16 that SQLite copies (SQLITE_TRANSIENT), because text ends with
    // this call; any value not null, string or double goes in through toLongLong.
    if (value.isNull()) {
        sqlite3_bind_null(statement, place);
    } else if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        sqlite3_bind_text16(statement, place, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
    } else if (value.typeId() == QMetaType::Double) {
        sqlite3_bind_double(statement, place, value.toDouble());
    } else {
        sqlite3_bind_int64(statement, place, value.toLongLong());
    }
}

} // namespace

bool HistoryDatabase::selectSqliteRows(const QString& sql, const QVariantList& values, const SqliteRowReader& read,
                                       QString* problem)
{
    sqlite3_stmt* statement = nullptr;
    int result = prepareSqlite(sql, &statement);
    if (result == SQLITE_OK) {
        for (int place = 0; place < values.size(); ++place)
            bindToSqlite(statement, place + 1, values[place]);
        // Stepping ends on SQLITE_DONE after the last row, or on an error or interruption that
        // finishSqlite then reports.
        while ((result = sqlite3_step(statement)) == SQLITE_ROW)
            read(statement);
    }
    return finishSqlite(statement, result, problem);
}

bool HistoryDatabase::readAll(const QSqlQuery& query, QString* problem) const
{
    // An error met while next() was reading leaves lastError valid; a clean end leaves it invalid.
    return !query.lastError().isValid() || explain(query, problem);
}

bool HistoryDatabase::explain(const QSqlQuery& query, QString* problem) const
{
    return explain(query.lastError(), problem);
}

bool HistoryDatabase::explain(const QSqlError& error, QString* problem) const
{
    if (isGivenUp(error, m_dialect))
        *problem = QStringLiteral("Die Abfrage der Anrufdatenbank dauerte länger als %1 Sekunden "
                                  "und wurde abgebrochen.")
                       .arg(QLocale(QLocale::German).toString(m_queryLimitMs / 1000.0, 'g', 3));
    else
        *problem = QStringLiteral("Die Anrufdatenbank meldet einen Fehler: %1").arg(error.text());
    return false;
}

} // namespace tarvo
