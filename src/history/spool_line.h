#pragma once

#include "call_record.h"

#include <QByteArray>
#include <optional>

namespace tarvo {

// A record as it waits in the spool, numbered in the order it was added.
struct SpoolEntry {
    qint64 serial = 0;
    CallRecord record;
};

// One line of compact JSON naming every field, so a person can read the
// spool and a later program version can still take it: times in ISO 8601
// with their UTC offset, the cost as an integer of ten-thousandths. The
// line ends in "\n"; nothing inside it does.
QByteArray toSpoolLine(const SpoolEntry& entry);

// Empty for a line that is cut off, damaged or lacks what a record needs.
std::optional<SpoolEntry> fromSpoolLine(const QByteArray& line);

} // namespace tarvo
