#pragma once

#include "call_store.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace tarvo {

// A line of a call-log file that gave no call.
struct UnreadableLine {
    QString file;
    qint64 number = 0; // from 1
    QString reason;    // German
};

// How far an import has come, over all its files.
struct ImportProgress {
    qint64 lines = 0;
    qint64 bytesRead = 0;
    qint64 bytesTotal = 0;
    double linesPerSecond = 0;
    int percent() const;
};

// What an import did.
struct ImportSummary {
    static constexpr int kKeptUnreadable = 20;

    qint64 lines = 0;      // lines read; blank lines do not count
    qint64 calls = 0;      // calls handed to the store, which keeps each once
    qint64 unreadable = 0; // lines that gave no call
    QList<UnreadableLine> firstUnreadable; // the first kKeptUnreadable of them
    QStringList fileProblems;              // German, one per file not read
    QString storeProblem;                  // German; the import stopped there

    // 0 all read, 1 some lines or files unreadable, 2 the store refused the
    // calls (a store that cannot be opened is the caller's to report).
    int exitStatus() const;
};

using ImportProgressSink = std::function<void(const ImportProgress&)>;

// Calls stored a transaction: each commit rewrites the index pages it
// touched, so an import of many lines commits seldom.
constexpr qsizetype kImportBatchSize = 5000;

// Reads call-log files into the store as calls of the given site, in
// batches of one transaction each. Blank lines are passed over; a file that
// cannot be read is named and the next one read. When the store refuses a
// batch, the import stops: nothing after it is read, so nothing is lost
// that a second import would not bring. progress hears about it a few
// times a second and once at the end.
ImportSummary importCallLogs(const QStringList& paths, const QString& site, CallStore& store,
                             const ImportProgressSink& progress = {});

} // namespace tarvo
