#include "history_address.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

#include <array>

namespace tarvo {

namespace {

// The libpq keywords an address may carry. QPSQL joins them into libpq's
// connection string unquoted, so both keys and values are held to a plain
// character set: nothing in the address can smuggle in another keyword.
constexpr std::array<const char*, 8> kConnectKeywords = {
    "sslmode", "sslrootcert", "sslcert", "sslkey", "sslcrl",
    "connect_timeout", "application_name", "service",
};

bool isConnectKeyword(const QString& key)
{
    for (const char* k : kConnectKeywords)
        if (key == QLatin1String(k))
            return true;
    return false;
}

bool isPlainValue(const QString& value)
{
    // Static, so the pattern is compiled once; the + needs at least one character, so an empty
    // value never passes.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._/:+-]+$"));
    return plain.match(value).hasMatch();
}

std::optional<HistoryAddress> parsePostgresUrl(const QString& text, QString* problem)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) {
        *problem = QStringLiteral("Die Adresse der Anrufdatenbank ist ungültig: %1").arg(url.errorString());
        return std::nullopt;
    }
    // The colon test refuses any user info holding a password separator, even where password()
    // comes back empty.
    if (!url.password().isEmpty() || url.userInfo().contains(QLatin1Char(':'))) {
        *problem = QStringLiteral(
            "Die Adresse der Anrufdatenbank enthält ein Passwort. Tarvo speichert keine Passwörter; "
            "bitte die Adresse ohne Passwort eintragen und das Passwort in die Datei ~/.pgpass "
            "(oder die in PGPASSFILE genannte) schreiben.");
        return std::nullopt;
    }
    HistoryAddress address;
    address.kind = HistoryAddress::Kind::Postgres;
    address.host = url.host();
    address.port = url.port(5432);
    address.user = url.userName();
    // mid(1) drops the leading slash, so /anrufe gives anrufe; an empty path or one with a further
    // slash (/a/b) names no single database.
    address.databaseName = url.path().mid(1);
    if (address.databaseName.isEmpty() || address.databaseName.contains(QLatin1Char('/'))) {
        *problem = QStringLiteral("Die Adresse der Anrufdatenbank nennt keine Datenbank "
                                  "(postgresql://benutzer@rechner:5432/datenbank).");
        return std::nullopt;
    }
    QStringList options;
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto& [key, value] : items) {
        // host= names a Unix socket folder, which a URL cannot carry as its host.
        if (key == QLatin1String("host") && isPlainValue(value)) {
            // A later host= item overrides both the URL's host and an earlier host= item.
            address.host = value;
            continue;
        }
        if (!isConnectKeyword(key) || !isPlainValue(value)) {
            *problem = QStringLiteral("Die Adresse der Anrufdatenbank enthält die Angabe \"%1\", "
                                      "die Tarvo nicht weitergibt.")
                           .arg(key);
            return std::nullopt;
        }
        options << key + QLatin1Char('=') + value;
    }
    // Example: ?sslmode=require&connect_timeout=5 gives "sslmode=require;connect_timeout=5"; a URL
    // without items gives an empty string.
    address.connectOptions = options.join(QLatin1Char(';'));
    return address;
}

} // namespace

HistoryAddress HistoryAddress::sqliteFile(const QString& path)
{
    HistoryAddress address;
    address.filePath = path;
    return address;
}

std::optional<HistoryAddress> parseHistoryAddress(const QString& setting, QString* problem)
{
    const QString text = setting.trimmed();
    if (text.isEmpty())
        return HistoryAddress::sqliteFile(defaultHistoryFilePath());
    if (text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://")))
        return parsePostgresUrl(text, problem);
    // The :// test keeps other URL schemes out before QDir judges the path; relative paths fall
    // through to the refusal.
    if (!text.contains(QLatin1String("://")) && QDir::isAbsolutePath(text))
        return HistoryAddress::sqliteFile(text);
    *problem = QStringLiteral("Die Anrufdatenbank \"%1\" ist weder eine PostgreSQL-Adresse "
                              "(postgresql://benutzer@rechner:5432/datenbank) noch ein "
                              "absoluter Dateipfad.")
                   .arg(text);
    return std::nullopt;
}

QString defaultHistoryFilePath()
{
    const QString stateDirs = qEnvironmentVariable("STATE_DIRECTORY");
    const QString folder = stateDirs.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        : stateDirs.section(QLatin1Char(':'), 0, 0);
    return QDir(folder).filePath(QStringLiteral("anrufe.sqlite"));
}

} // namespace tarvo
