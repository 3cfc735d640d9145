/*
 * Reads call-log files into a CallStore for importCallLogs. An Import object is built for one call
 * and holds references to the caller's paths, store and sink; its constructor sums the file sizes.
 * run then reads the files in order and parses each non-blank line into a CallRecord, adding it to
 * the batch or counting the line as unreadable. flush hands a full batch to the store, and the
 * first refusal stops all reading. report refreshes the rate and calls the sink about every 200 ms
 * of one shared clock, and once more at the end.
 */
#include "log_import.h"

#include "call_log_file.h"
#include "call_log_line_reader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>

namespace tarvo {

namespace {

constexpr qint64 kProgressIntervalMs = 200;

class Import {
public:
    Import(const QStringList& paths, QString site, CallStore& store, const ImportProgressSink& progress)
        : m_paths(paths), m_site(std::move(site)), m_store(store), m_progress(progress)
    {
        // Paths that are no regular file add nothing, so bytesTotal can be zero; percent then
        // gives 100.
        for (const QString& path : paths)
            if (const QFileInfo info(path); info.isFile())
                m_state.bytesTotal += info.size();
        m_batch.reserve(kImportBatchSize);
        // The clock starts after the sizes are taken, so the rate and the report interval count
        // from here.
        m_clock.start();
    }

    ImportSummary run()
    {
        // A file that cannot be opened does not end the loop; only a store refusal does.
        for (const QString& path : m_paths)
            if (!readFile(path))
                break;
        // After a refusal the batch still holds the refused calls; skipping flush keeps them from
        // being offered a second time.
        if (m_summary.storeProblem.isEmpty())
            flush();
        // Runs after a refusal too, so the sink always hears the final state.
        report();
        return m_summary;
    }

private:
    // False once the store refused.
    bool readFile(const QString& path)
    {
        CallLogFile file(path);
        QString problem;
        if (!file.open(&problem)) {
            m_summary.fileProblems << problem;
            return true;
        }
        // before holds the bytes of the earlier files. Example: earlier files of 1000 bytes and
        // position 250 give bytesRead 1250.
        const qint64 before = m_state.bytesRead;
        CallLogFile::Line line;
        while (file.next(&line)) {
            m_state.bytesRead = before + file.position();
            // A too-long line counts even when its text is blank, so it ends up in unreadable.
            if (line.text.trimmed().isEmpty() && !line.tooLong)
                continue;
            ++m_summary.lines;
            ++m_state.lines;
            take(path, line);
            // At kImportBatchSize (5000) records the batch goes to the store; false ends this file
            // and, through run, every later one.
            if (m_batch.size() >= kImportBatchSize && !flush())
                return false;
            if (m_clock.elapsed() - m_lastReportMs >= kProgressIntervalMs)
                report();
        }
        // The file may have changed size since the total was taken.
        m_state.bytesRead = before + file.size();
        return true;
    }

    void take(const QString& path, const CallLogFile::Line& line)
    {
        QString reason;
        if (line.tooLong) {
            reason = QStringLiteral("länger als %1 Bytes").arg(CallLogFile::kMaxLineBytes);
        } else if (std::optional<CallRecord> record = readCallLogLine(line.text, m_site, &reason)) {
            m_batch << std::move(*record);
            return;
        }
        ++m_summary.unreadable;
        // unreadable counts every such line, but only the first kKeptUnreadable (20) are kept with
        // file, line and reason.
        if (m_summary.firstUnreadable.size() < ImportSummary::kKeptUnreadable)
            m_summary.firstUnreadable << UnreadableLine{QDir::toNativeSeparators(path), line.number, reason};
    }

    bool flush()
    {
        // An empty batch succeeds without calling the store.
        if (m_batch.isEmpty())
            return true;
        QString problem;
        if (!m_store.store(m_batch, &problem)) {
            m_summary.storeProblem = problem;
            return false;
        }
        m_summary.calls += m_batch.size();
        m_batch.clear();
        return true;
    }

    void report()
    {
        // Updated even without a sink, so the interval check in readFile keeps working.
        m_lastReportMs = m_clock.elapsed();
        if (!m_progress)
            return;
        const qint64 ns = m_clock.nsecsElapsed();
        // Lines per second over the whole run: 10000 lines after 2e9 ns give 5000. A zero elapsed
        // time gives 0 instead of a division by zero.
        m_state.linesPerSecond = ns > 0 ? double(m_state.lines) * 1e9 / double(ns) : 0;
        m_progress(m_state);
    }

    const QStringList& m_paths;
    const QString m_site;
    CallStore& m_store;
    const ImportProgressSink& m_progress;
    ImportSummary m_summary;
    ImportProgress m_state;
    QList<CallRecord> m_batch;
    QElapsedTimer m_clock;
    qint64 m_lastReportMs = 0;
};

} // namespace

// Example: 1250 of 5000 bytes gives 25. The clamp caps a file that grew while being read: 6000 of
// 5000 gives 100.
int ImportProgress::percent() const
{
    if (bytesTotal <= 0)
        return 100;
    return int(std::clamp(bytesRead * 100 / bytesTotal, qint64(0), qint64(100)));
}

int ImportSummary::exitStatus() const
{
    // A store refusal outranks unreadable lines and files.
    if (!storeProblem.isEmpty())
        return 2;
    return unreadable > 0 || !fileProblems.isEmpty() ? 1 : 0;
}

ImportSummary importCallLogs(const QStringList& paths, const QString& site, CallStore& store,
                             const ImportProgressSink& progress)
{
    return Import(paths, site, store, progress).run();
}

} // namespace tarvo
