#pragma once

#include "call_record.h"

#include <QByteArray>
#include <QString>

class QSqlQuery;
struct sqlite3_stmt;

namespace tarvo {

// How a call record lies in the table calls: the column list, a record as
// a row of an insert and a record read back from a row.
extern const QString kCallColumns; // in the order callRowsJson writes and callFromRow reads

// The records as one JSON array of rows, each an array of its values in
// kCallColumns order. An insert takes a whole batch as this one value: Qt
// SQL's binding costs more per value than the database's own work.
QByteArray callRowsJson(const QList<CallRecord>& records);
// The record's values in kCallColumns order, for SQLite's own binding.
void bindCallToSqlite(sqlite3_stmt* statement, const CallRecord& record);
// PostgreSQL's SELECT that turns such a JSON text, bound to its one
// placeholder, back into rows of kCallColumns, in the array's order.
QString callRowsSelect();
// "(?, ?, ...)": a row of kCallColumns placeholders.
QString callRowPlaceholders();
// The record in the row's columns first .. first + count(kCallColumns).
CallRecord callFromRow(const QSqlQuery& query, int first = 0);
// The same from a row SQLite's own interface is reading.
CallRecord callFromSqliteRow(sqlite3_stmt* row, int first = 0);

// "2026-03-29T01:30:00+01:00": the begin as the site's clock showed it.
QString localTimeText(const QDateTime& time);

} // namespace tarvo
