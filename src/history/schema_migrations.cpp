/*
 * Moves a database's schema forward through numbered steps inside one transaction that also locks
 * out other programs doing the same. migrateSchema opens that transaction with beginExclusive,
 * reads the stored version with readSchemaVersion, runs every step above that version, records the
 * last version and commits. Any failure rolls all of it back.
 */
#include "schema_migrations.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tarvo {

namespace {

// Any number of ours will do, as long as it is the same in every program
// that migrates this store.
constexpr qint64 kMigrationLockKey = 0x7461727630; // "tarv0"

// Runs one unprepared statement and copies its error text into problem when it fails.
bool run(QSqlDatabase& db, const QString& sql, QString* problem)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    *problem = query.lastError().text();
    return false;
}

// Takes the store for writing until commit, so two programs starting at
// once migrate one after the other and the second finds the work done.
bool beginExclusive(QSqlDatabase& db, const SqlDialect& dialect, QString* problem)
{
    // BEGIN IMMEDIATE takes SQLite's write lock at once; on PostgreSQL the advisory lock belongs
    // to the transaction and is released at commit or rollback.
    if (!dialect.postgres)
        return run(db, QStringLiteral("BEGIN IMMEDIATE"), problem);
    return run(db, QStringLiteral("BEGIN"), problem)
        && run(db, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kMigrationLockKey), problem);
}

} // namespace

int readSchemaVersion(QSqlDatabase& db, QString* problem)
{
    if (!db.tables().contains(QStringLiteral("schema_version")))
        return 0;
    QSqlQuery query(db);
    // max() over an empty table gives NULL, which toInt turns into 0, the same result as a missing
    // table.
    if (!query.exec(QStringLiteral("SELECT max(version) FROM schema_version")) || !query.next()) {
        *problem = query.lastError().text();
        return -1;
    }
    return query.value(0).toInt();
}

MigrationOutcome migrateSchema(QSqlDatabase& db, const SqlDialect& dialect, const QList<SchemaStep>& steps,
                               QString* problem)
{
    const int latest = steps.isEmpty() ? 0 : steps.last().version;
    // Rolls back even here, because on PostgreSQL BEGIN can succeed before the lock fails.
    if (!beginExclusive(db, dialect, problem)) {
        QString ignored;
        run(db, QStringLiteral("ROLLBACK"), &ignored);
        return MigrationOutcome::Failed;
    }
    const auto giveUp = [&](MigrationOutcome outcome) {
        QString ignored;
        run(db, QStringLiteral("ROLLBACK"), &ignored);
        return outcome;
    };
    // Read only after the lock, so a program that waited finds the version the first one committed
    // and gets Current.
    const int version = readSchemaVersion(db, problem);
    if (version < 0)
        return giveUp(MigrationOutcome::Failed);
    if (version > latest)
        return giveUp(MigrationOutcome::Newer);
    if (version == latest)
        return giveUp(MigrationOutcome::Current);

    if (version == 0 && !run(db, QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"), problem))
        return giveUp(MigrationOutcome::Failed);
    // Example: stored version 2 with steps 1 to 4 runs steps 3 and 4 and records 4. The steps must
    // be in ascending order, since latest is taken from the last one.
    for (const SchemaStep& step : steps) {
        if (step.version <= version)
            continue;
        for (const QString& statement : step.statements)
            if (!run(db, statement.contains(QLatin1String("%1")) ? statement.arg(QLatin1String(dialect.idColumn))
                                                                 : statement,
                     problem))
                return giveUp(MigrationOutcome::Failed);
    }
    QSqlQuery record(db);
    record.prepare(version == 0 ? QStringLiteral("INSERT INTO schema_version (version) VALUES (?)")
                                : QStringLiteral("UPDATE schema_version SET version = ?"));
    record.addBindValue(latest);
    if (!record.exec()) {
        *problem = record.lastError().text();
        return giveUp(MigrationOutcome::Failed);
    }
    if (!run(db, QStringLiteral("COMMIT"), problem))
        return giveUp(MigrationOutcome::Failed);
    return MigrationOutcome::Upgraded;
}

} // namespace tarvo
