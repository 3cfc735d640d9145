/*
 * Turns a spool entry into one line of JSON and back again. Writing names every field. Reading
 * refuses a line unless it parses to an object with a known call kind, a positive serial, a valid
 * begin and integer values in the six numeric fields; the other fields fall back to empty, zero or
 * false when they are missing.
 */
#include "spool_line.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvo {

namespace {

// Seconds only: the history keeps whole seconds. The offset is written for
// local times too, so the line says which moment it was wherever it is read.
QString timeText(const QDateTime& t)
{
    // Converting to a fixed offset makes ISODate append that offset, for example +02:00 for a
    // local time two hours ahead of UTC; an invalid time becomes an empty string.
    return t.isValid() ? t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODate) : QString();
}

QDateTime timeFromText(const QJsonValue& v)
{
    // Empty or malformed text gives an invalid time; only begin has to be valid, so an end can
    // come back invalid.
    return QDateTime::fromString(v.toString(), Qt::ISODate);
}

// Example: 2.5 gives toInteger 0, which differs from 2.5, so false; a missing key is undefined
// rather than double, so it is false too.
bool isInteger(const QJsonValue& v)
{
    // Qt keeps integers of JSON text exactly; a fraction or an exponent
    // would be a double.
    return v.isDouble() && QJsonValue(v.toInteger()) == v;
}

} // namespace

QByteArray toSpoolLine(const SpoolEntry& entry)
{
    const CallRecord& r = entry.record;
    QJsonArray rang;
    for (int terminal : r.rang)
        rang.append(terminal);
    const QJsonObject object{
        {QStringLiteral("serial"), entry.serial},
        {QStringLiteral("begin"), timeText(r.begin)},
        {QStringLiteral("end"), timeText(r.end)},
        {QStringLiteral("durationSeconds"), r.durationSeconds},
        {QStringLiteral("terminal"), r.terminal},
        {QStringLiteral("alias"), r.alias},
        {QStringLiteral("kind"), callKindName(r.kind)},
        {QStringLiteral("line"), r.line},
        {QStringLiteral("number"), r.number},
        {QStringLiteral("units"), r.units},
        {QStringLiteral("cost"), static_cast<qint64>(r.cost.raw())},
        {QStringLiteral("site"), r.site},
        {QStringLiteral("inCallLog"), r.inCallLog},
        {QStringLiteral("rang"), rang},
    };
    // Compact JSON escapes line breaks inside strings, so the record stays one line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<SpoolEntry> fromSpoolLine(const QByteArray& line)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject o = document.object();
    const std::optional<CallKind> kind = callKindFromName(o.value(QStringLiteral("kind")).toString());
    // A missing or fractional value in any of these six refuses the whole line instead of being
    // read as 0.
    for (const char* name : {"serial", "durationSeconds", "terminal", "line", "units", "cost"})
        if (!isInteger(o.value(QLatin1String(name))))
            return std::nullopt;
    SpoolEntry entry;
    entry.serial = o.value(QStringLiteral("serial")).toInteger();
    CallRecord& r = entry.record;
    r.begin = timeFromText(o.value(QStringLiteral("begin")));
    if (!kind || entry.serial <= 0 || !r.begin.isValid())
        return std::nullopt;
    r.kind = *kind;
    r.end = timeFromText(o.value(QStringLiteral("end")));
    r.durationSeconds = o.value(QStringLiteral("durationSeconds")).toInteger();
    r.terminal = o.value(QStringLiteral("terminal")).toInt();
    r.alias = o.value(QStringLiteral("alias")).toString();
    r.line = o.value(QStringLiteral("line")).toInt();
    r.number = o.value(QStringLiteral("number")).toString();
    r.units = o.value(QStringLiteral("units")).toInt();
    // The raw integer goes back unscaled, the inverse of raw() in toSpoolLine.
    r.cost = Currency::fromRaw(o.value(QStringLiteral("cost")).toInteger());
    r.site = o.value(QStringLiteral("site")).toString();
    r.inCallLog = o.value(QStringLiteral("inCallLog")).toBool();
    for (const QJsonValue& v : o.value(QStringLiteral("rang")).toArray())
        r.rang.append(v.toInt());
    return entry;
}

} // namespace tarvo
