/*
 * Turns CallQueries' page-by-key queries into a pull-style CallRecordSource. The closure shares
 * one Cursor through a shared_ptr, so every copy of the source advances the same position. It
 * fetches the page after the last key only once the current page is used up.
 */
#include "paged_calls.h"

#include "call_queries.h"

#include <memory>

namespace tarvo {

CallRecordSource pagedCalls(CallQueries& queries, const CallFilter& filter, int pageSize, QString* problem)
{
    struct Cursor {
        QList<StoredCall> page;
        qsizetype next = 0;
        std::optional<PageKey> after;
        bool exhausted = false;
    };
    auto cursor = std::make_shared<Cursor>();
    return [&queries, filter, pageSize, problem, cursor](CallRecord* record) {
        Cursor& c = *cursor;
        if (c.next == c.page.size()) {
            if (c.exhausted)
                return false;
            // A failed query (nullopt, problem set) and an empty page both end the source.
            std::optional<QList<StoredCall>> fetched = queries.page(filter, c.after, pageSize, problem);
            if (!fetched || fetched->isEmpty())
                return false;
            c.page = std::move(*fetched);
            c.next = 0;
            c.after = c.page.last().key();
            // A short page is the last: no need to ask again.
            c.exhausted = c.page.size() < pageSize;
        }
        *record = c.page[c.next++].record;
        return true;
    };
}

} // namespace tarvo
