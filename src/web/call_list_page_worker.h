#pragma once

#include "call_list_page.h"
#include "lazy_call_queries.h"

#include <QObject>
#include <optional>

namespace tarvo {

// The web call list's side of the history, on the thread of its service
// with a connection of its own (opened there at the first question).
class CallListPageWorker : public QObject {
    Q_OBJECT
public:
    // address: the setting Anrufdatenbank.
    explicit CallListPageWorker(QString address);
    ~CallListPageWorker() override;

    // The sites, and for a filter its page after the key and its totals.
    void read(quint64 ticket, const std::optional<tarvo::CallFilter>& filter,
              const std::optional<tarvo::PageKey>& after);

signals:
    // problem: German, empty when everything was read.
    void answered(quint64 ticket, const tarvo::CallListPageData& data, const QString& problem);

private:
    bool readInto(const std::optional<CallFilter>& filter, const std::optional<PageKey>& after,
                  CallListPageData* data, QString* problem);

    LazyCallQueries m_history;
};

} // namespace tarvo
