#pragma once

#include "call_filter.h"
#include "csv_export.h"

#include <QString>

namespace tarvo {

class CallQueries;

// Every call the filter lets through, newest first, fetched a page at a
// time so that memory stays flat however many there are. The source ends
// at the last call or at a store that failed; then problem holds the
// German reason. queries and problem must outlive the source.
CallRecordSource pagedCalls(CallQueries& queries, const CallFilter& filter, int pageSize, QString* problem);

} // namespace tarvo
