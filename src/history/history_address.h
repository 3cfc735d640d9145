#pragma once

#include <QString>
#include <optional>

namespace tarvo {

// Where the call history lives, read from the setting Anrufdatenbank: empty
// for the SQLite file in the data folder, an absolute file path for another
// SQLite file, or postgresql://user@host:port/dbname?sslmode=... for a
// server that several sites share. The password never travels here: libpq
// reads it from ~/.pgpass, PGPASSFILE or its service file.
struct HistoryAddress {
    enum class Kind { Sqlite, Postgres };
    Kind kind = Kind::Sqlite;
    QString filePath;       // SQLite
    QString host;           // PostgreSQL: a name, an address or a socket folder
    int port = 5432;
    QString user;
    QString databaseName;
    QString connectOptions; // libpq keywords, "key=value;key=value"

    static HistoryAddress sqliteFile(const QString& path);
};

// Empty with a German reason in problem when the text names no store this
// program can use, or when it carries a password.
std::optional<HistoryAddress> parseHistoryAddress(const QString& setting, QString* problem);

// anrufe.sqlite in the program's data folder; under systemd the service's
// state folder ($STATE_DIRECTORY) instead, which the unit makes writable.
QString defaultHistoryFilePath();

} // namespace tarvo
