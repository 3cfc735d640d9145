#pragma once

#include "call_record.h"

#include <QList>
#include <QString>

namespace tarvo {

// Where finished calls are kept: a SQLite file or a PostgreSQL server. One
// object per thread, each with a connection of its own.
class CallStore {
public:
    virtual ~CallStore() = default;
    // Stores the records in one transaction. A record already there (the
    // same site, terminal and begin) is left as it is, so a call sent twice
    // is kept once. False, with a German reason in problem, when the store
    // cannot take them; then none of them is stored.
    virtual bool store(const QList<CallRecord>& records, QString* problem) = 0;
};

} // namespace tarvo
