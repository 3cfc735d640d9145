#include "call_columns.h"

#include "ascii_digits.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdio>
#include <sqlite3.h>
#include <variant>

namespace tarvo {

namespace {

// A column and the type PostgreSQL reads its JSON text as.
struct Column {
    const char* name;
    const char* postgresType;
};

constexpr Column kColumns[] = {
    {"site", "text"},           {"terminal", "integer"},   {"begin_utc", "bigint"},
    {"begin_local", "text"},    {"local_month", "integer"}, {"local_hour", "integer"},
    {"local_weekday", "integer"}, {"end_local", "text"},    {"duration", "bigint"},
    {"alias", "text"},          {"kind", "text"},          {"line", "integer"},
    {"number", "text"},         {"units", "integer"},      {"cost", "bigint"},
    {"in_call_log", "integer"}, {"rang", "text"},
};

QString columnList()
{
    QStringList names;
    for (const Column& column : kColumns)
        names << QLatin1String(column.name);
    return names.join(QStringLiteral(", "));
}

// A string as a JSON string: quotes, backslashes and control characters
// escaped, and everything beyond ASCII too, so that a surrogate pair goes
// as its two halves, which JSON reads as the one character.
void appendJsonString(QByteArray& out, const QString& text)
{
    out += '"';
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c >= 0x80) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += "0123456789abcdef"[(c >> shift) & 0xf];
        } else {
            out += char(c);
        }
    }
    out += '"';
}

using CallValue = std::variant<qint64, QString>;

// The record's values in kColumns order.
std::array<CallValue, std::size(kColumns)> callValues(const CallRecord& record)
{
    // A local time asks the system's zone on every use; once is enough.
    const QDateTime begin = record.begin.toOffsetFromUtc(record.begin.offsetFromUtc());
    const QDateTime end = record.end.toOffsetFromUtc(record.end.offsetFromUtc());
    const QDate day = begin.date();
    QStringList rang;
    for (int terminal : record.rang)
        rang << QString::number(terminal);
    return {record.site,
            qint64(record.terminal),
            begin.toSecsSinceEpoch(),
            localTimeText(begin),
            qint64(day.year() * 100 + day.month()),
            qint64(begin.time().hour()),
            qint64(day.dayOfWeek()),
            localTimeText(end),
            qint64(record.durationSeconds),
            record.alias,
            callKindName(record.kind),
            qint64(record.line),
            record.number,
            qint64(record.units),
            qint64(record.cost.raw()),
            qint64(record.inCallLog ? 1 : 0),
            rang.join(QLatin1Char(','))};
}

} // namespace

const QString kCallColumns = columnList();

QString localTimeText(const QDateTime& time)
{
    // By hand: the general date formatter takes longer than storing the row.
    const QDate day = time.date();
    const QTime clock = time.time();
    const int offset = time.offsetFromUtc();
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    char text[40];
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", day.year(),
                                     day.month(), day.day(), clock.hour(), clock.minute(), clock.second(),
                                     offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return QString::fromLatin1(text, length);
}

QByteArray callRowsJson(const QList<CallRecord>& records)
{
    QByteArray out;
    out.reserve(records.size() * 200);
    out += '[';
    for (const CallRecord& record : records) {
        if (out.size() > 1)
            out += ',';
        char separator = '[';
        for (const CallValue& value : callValues(record)) {
            out += separator;
            separator = ',';
            if (const auto* number = std::get_if<qint64>(&value))
                out += QByteArray::number(*number);
            else
                appendJsonString(out, std::get<QString>(value));
        }
        out += ']';
    }
    out += ']';
    return out;
}

void bindCallToSqlite(sqlite3_stmt* statement, const CallRecord& record)
{
    int place = 0;
    for (const CallValue& value : callValues(record)) {
        ++place;
        if (const auto* number = std::get_if<qint64>(&value)) {
            sqlite3_bind_int64(statement, place, *number);
            continue;
        }
        // Never NULL: the text columns are NOT NULL, and a null QString is empty here.
        static const char16_t empty[] = u"";
        const QString& text = std::get<QString>(value);
        const void* characters = text.isNull() ? static_cast<const void*>(empty) : text.utf16();
        sqlite3_bind_text16(statement, place, characters, int(text.size() * 2), SQLITE_TRANSIENT);
    }
}

QString callRowsSelect()
{
    QStringList values;
    for (std::size_t i = 0; i < std::size(kColumns); ++i)
        values << QStringLiteral("CAST(r->>%1 AS %2)").arg(i).arg(QLatin1String(kColumns[i].postgresType));
    // The rows keep the array's order, so their ids follow it.
    return QStringLiteral("SELECT %1 FROM json_array_elements(CAST(? AS json)) WITH ORDINALITY AS a(r, n) ORDER BY n")
        .arg(values.join(QStringLiteral(", ")));
}

QString callRowPlaceholders()
{
    return QLatin1Char('(') + QStringLiteral("?, ").repeated(qsizetype(std::size(kColumns))).chopped(2)
        + QLatin1Char(')');
}

namespace {

// "2026-03-29T01:30:00+01:00" as localTimeText writes it, read by hand: the
// general parser costs more than the rest of a row. Anything else goes to it.
QDateTime localTimeFromText(const QString& text)
{
    const bool plain = text.size() == 25 && text[4] == u'-' && text[7] == u'-' && text[10] == u'T'
        && text[13] == u':' && text[16] == u':' && (text[19] == u'+' || text[19] == u'-') && text[22] == u':';
    if (plain) {
        const QDate day(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
        const QTime clock(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2));
        const int hours = digitsAt(text, 20, 2);
        const int minutes = digitsAt(text, 23, 2);
        if (day.isValid() && clock.isValid() && hours >= 0 && minutes >= 0) {
            const int offset = (hours * 3600 + minutes * 60) * (text[19] == u'-' ? -1 : 1);
            return QDateTime(day, clock, Qt::OffsetFromUTC, offset);
        }
    }
    return QDateTime::fromString(text, Qt::ISODate);
}

} // namespace

namespace {

// A row's values as Qt SQL gives them.
struct QtRow {
    const QSqlQuery& query;
    int first;
    QString text(int column) const { return query.value(first + column).toString(); }
    qint64 integer(int column) const { return query.value(first + column).toLongLong(); }
};

// A row's values as SQLite gives them, without a QVariant for each.
struct SqliteRow {
    sqlite3_stmt* statement;
    int first;
    QString text(int column) const
    {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, first + column));
        return QString::fromUtf8(bytes, sqlite3_column_bytes(statement, first + column));
    }
    qint64 integer(int column) const { return sqlite3_column_int64(statement, first + column); }
};

template <typename Row>
CallRecord callFrom(const Row& row)
{
    CallRecord record;
    record.site = row.text(0);
    record.terminal = int(row.integer(1));
    record.begin = localTimeFromText(row.text(3));
    record.end = localTimeFromText(row.text(7));
    record.durationSeconds = row.integer(8);
    record.alias = row.text(9);
    record.kind = callKindFromName(row.text(10)).value_or(CallKind::Internal);
    record.line = int(row.integer(11));
    record.number = row.text(12);
    record.units = int(row.integer(13));
    record.cost = Currency::fromRaw(row.integer(14));
    record.inCallLog = row.integer(15) != 0;
    const QString rang = row.text(16);
    for (const QString& terminal : rang.split(QLatin1Char(','), Qt::SkipEmptyParts))
        record.rang << terminal.toInt();
    return record;
}

} // namespace

CallRecord callFromRow(const QSqlQuery& query, int first)
{
    return callFrom(QtRow{query, first});
}

CallRecord callFromSqliteRow(sqlite3_stmt* row, int first)
{
    return callFrom(SqliteRow{row, first});
}

} // namespace tarvo
