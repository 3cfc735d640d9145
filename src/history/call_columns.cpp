#include "call_columns.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace tarvo {

namespace {
// The text columns are NOT NULL; an empty QString may be a null one, which
// Qt SQL binds as NULL.
QString text(const QString& value)
{
    return value.isNull() ? QStringLiteral("") : value;
}
} // namespace

const QString kCallColumns = QStringLiteral(
    "site, terminal, begin_utc, begin_local, local_month, local_hour, local_weekday, end_local,"
    " duration, alias, kind, line, number, units, cost, in_call_log, rang");

QString localTimeText(const QDateTime& time)
{
    const int offset = time.offsetFromUtc();
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
        + QStringLiteral("%1%2:%3")
              .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
              .arg(minutes / 60, 2, 10, QLatin1Char('0'))
              .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

void bindCall(QSqlQuery& query, const CallRecord& record)
{
    const QDate day = record.begin.date();
    QStringList rang;
    for (int terminal : record.rang)
        rang << QString::number(terminal);
    query.addBindValue(text(record.site));
    query.addBindValue(record.terminal);
    query.addBindValue(record.begin.toSecsSinceEpoch());
    query.addBindValue(localTimeText(record.begin));
    query.addBindValue(day.year() * 100 + day.month());
    query.addBindValue(record.begin.time().hour());
    query.addBindValue(day.dayOfWeek());
    query.addBindValue(localTimeText(record.end));
    query.addBindValue(record.durationSeconds);
    query.addBindValue(text(record.alias));
    query.addBindValue(callKindName(record.kind));
    query.addBindValue(record.line);
    query.addBindValue(text(record.number));
    query.addBindValue(record.units);
    query.addBindValue(static_cast<qlonglong>(record.cost.raw()));
    query.addBindValue(record.inCallLog ? 1 : 0);
    query.addBindValue(text(rang.join(QLatin1Char(','))));
}

CallRecord callFromRow(const QSqlQuery& query, int first)
{
    const auto at = [&](int column) { return query.value(first + column); };
    CallRecord record;
    record.site = at(0).toString();
    record.terminal = at(1).toInt();
    record.begin = QDateTime::fromString(at(3).toString(), Qt::ISODate);
    record.end = QDateTime::fromString(at(7).toString(), Qt::ISODate);
    record.durationSeconds = at(8).toLongLong();
    record.alias = at(9).toString();
    record.kind = callKindFromName(at(10).toString()).value_or(CallKind::Internal);
    record.line = at(11).toInt();
    record.number = at(12).toString();
    record.units = at(13).toInt();
    record.cost = Currency::fromRaw(at(14).toLongLong());
    record.inCallLog = at(15).toInt() != 0;
    const QString rang = at(16).toString();
    for (const QString& terminal : rang.split(QLatin1Char(','), Qt::SkipEmptyParts))
        record.rang << terminal.toInt();
    return record;
}

} // namespace tarvo
