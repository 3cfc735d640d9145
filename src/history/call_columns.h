#pragma once

#include "call_record.h"

#include <QString>

class QSqlQuery;

namespace tarvo {

// How a call record lies in the table calls: the column list, binding a
// record to an insert and reading one back from a row.
extern const QString kCallColumns; // in the order bindCall binds and callFromRow reads

// Binds the record's values, in kCallColumns order, to positional placeholders.
void bindCall(QSqlQuery& query, const CallRecord& record);
// The record in the row's columns first .. first + count(kCallColumns).
CallRecord callFromRow(const QSqlQuery& query, int first = 0);

// "2026-03-29T01:30:00+01:00": the begin as the site's clock showed it.
QString localTimeText(const QDateTime& time);

} // namespace tarvo
