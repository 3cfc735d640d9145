#pragma once

#include "call_filter.h"

#include <QObject>
#include <QString>
#include <memory>

namespace tarvo {

// Writes the calls of a filter to a CSV file, newest first, on a thread and
// a connection of its own, a page at a time, so neither the window nor its
// list waits for it. Ending the job stops the writing (the file is left as
// it was) without waiting for a store that does not answer.
class CallListExport : public QObject {
    Q_OBJECT
public:
    explicit CallListExport(QObject* parent = nullptr);
    ~CallListExport() override;

    // address: the setting Anrufdatenbank. False while one is running.
    bool start(const QString& address, const CallFilter& filter, const QString& path);
    bool running() const { return m_running != nullptr; }

signals:
    // problem: German, empty when every call was written.
    void finished(qint64 rows, const QString& path, const QString& problem);

private:
    struct Run; // what the job and its thread share
    std::shared_ptr<Run> m_running;
};

} // namespace tarvo
