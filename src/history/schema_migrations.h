#pragma once

#include "sql_dialect.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace tarvo {

// One step of a database's history: the statements that take a schema of
// version - 1 to version. "%1" in a statement stands for the dialect's id
// column. Steps are never edited once released; a change is a new step.
struct SchemaStep {
    int version;
    QStringList statements;
};

enum class MigrationOutcome { Current, Upgraded, Newer, Failed };

// The version a database carries in its table schema_version; 0 for one
// without that table (a new file), -1 with problem set when it cannot be read.
int readSchemaVersion(QSqlDatabase& db, QString* problem);

// Brings the database to the last step's version in one transaction that
// also holds off other programs migrating the same store at the same time.
// Newer: the database is of a later version than the steps know; then
// nothing was written.
MigrationOutcome migrateSchema(QSqlDatabase& db, const SqlDialect& dialect, const QList<SchemaStep>& steps,
                               QString* problem);

} // namespace tarvo
