#pragma once

#include "call_record.h"
#include "history_address.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>

namespace tarvo::bench {

// Made-up calls for the history's benchmarks: about three years of traffic
// ending in December 2026, eight terminals, numbers drawn from a few
// thousand ("030000000" to "030004999"), cost by the unit. Call first of
// total, count of them; the same random seed gives the same calls.
QList<CallRecord> madeUpCalls(QRandomGenerator& random, qint64 first, qint64 count, qint64 total);

// Stores total made-up calls in batches of a thousand. The milliseconds
// spent storing (not making the calls up), or -1 with the reason in problem.
qint64 storeMadeUpCalls(const HistoryAddress& address, qint64 total, QString* problem);

// The path of a SQLite file in folder holding total made-up calls: built
// the first time (a million take a few minutes), reused after. Empty, with
// the reason in problem, when it cannot be built.
QString cachedHistoryFile(const QString& folder, qint64 total, QString* problem);

} // namespace tarvo::bench
