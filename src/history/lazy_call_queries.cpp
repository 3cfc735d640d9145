/*
 * Opens the history named by the setting on the first get() and keeps the resulting CallQueries; a
 * failed open caches nothing, so the next get() tries again.
 */
#include "lazy_call_queries.h"

#include "call_queries.h"
#include "history_database.h"

namespace tarvo {

LazyCallQueries::LazyCallQueries(QString setting) : m_setting(std::move(setting)) {}

LazyCallQueries::~LazyCallQueries() = default;

CallQueries* LazyCallQueries::get(QString* problem)
{
    if (m_queries)
        return m_queries.get();
    HistoryDatabase::Opening opening = HistoryDatabase::open(m_setting);
    if (!opening.database) {
        *problem = opening.message;
        return nullptr;
    }
    m_queries = std::make_unique<CallQueries>(std::move(opening.database));
    return m_queries.get();
}

} // namespace tarvo
