#pragma once

#include <QString>
#include <memory>

namespace tarvo {

class CallQueries;

// A worker's queries over the history the setting Anrufdatenbank names:
// the connection is opened at the first question, on the thread that asks
// (it belongs to that thread), and again at the next one after a failure.
class LazyCallQueries {
public:
    explicit LazyCallQueries(QString setting);
    ~LazyCallQueries();
    LazyCallQueries(const LazyCallQueries&) = delete;
    LazyCallQueries& operator=(const LazyCallQueries&) = delete;

    // Null, with the German reason, when the history cannot be opened.
    CallQueries* get(QString* problem);

private:
    QString m_setting;
    std::unique_ptr<CallQueries> m_queries;
};

} // namespace tarvo
