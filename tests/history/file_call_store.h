#pragma once

#include "call_store.h"
#include "regular_file.h"
#include "spool_line.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace tarvo {

// A store in a plain file that outlives the process writing it, for the
// tests that kill that process: like the real stores it keeps a call sent
// twice once (by site, terminal and begin), and it notes every such repeat
// in a second file, so a test sees what was handed over twice.
//
// store.jsonl holds the records in the order taken, each line's serial the
// number of the batch it came in; repeats.jsonl holds the repeats, each
// serial the batch that had the record first. Each batch is one write, as
// a transaction is all or nothing.
class FileCallStore final : public CallStore {
public:
    explicit FileCallStore(const QString& folder)
        : m_path(QDir(folder).filePath(QStringLiteral("store.jsonl")))
        , m_repeatsPath(QDir(folder).filePath(QStringLiteral("repeats.jsonl")))
    {
        for (const SpoolEntry& e : read(m_path)) {
            m_batchOf.insert(key(e.record), e.serial);
            m_lastBatch = e.serial;
        }
    }

    bool store(const QList<CallRecord>& records, QString* problem) override
    {
        const qint64 batch = m_lastBatch + 1;
        QByteArray lines;
        QByteArray repeats;
        for (const CallRecord& r : records) {
            const QString k = key(r);
            if (m_batchOf.contains(k)) {
                repeats += toSpoolLine({m_batchOf.value(k), r});
                continue;
            }
            m_batchOf.insert(k, batch);
            lines += toSpoolLine({batch, r});
        }
        *problem = appendToRegularFile(m_repeatsPath, repeats);
        if (problem->isEmpty())
            *problem = appendToRegularFile(m_path, lines);
        m_lastBatch = batch;
        return problem->isEmpty();
    }

    static QList<SpoolEntry> read(const QString& path)
    {
        QFile file(path);
        QList<SpoolEntry> entries;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (const auto entry = fromSpoolLine(line))
                    entries << *entry;
        return entries;
    }

private:
    static QString key(const CallRecord& r)
    {
        return r.site + QLatin1Char('|') + QString::number(r.terminal) + QLatin1Char('|')
               + QString::number(r.begin.toSecsSinceEpoch());
    }

    QString m_path;
    QString m_repeatsPath;
    QHash<QString, qint64> m_batchOf;
    qint64 m_lastBatch = 0;
};

} // namespace tarvo
