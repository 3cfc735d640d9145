/*
 * Makes up call records that can be reproduced and stores them in a history database, timing only
 * the storing. It also keeps one SQLite file of them per call count for reuse. storeMadeUpCalls
 * draws every batch of a thousand from one generator with a fixed seed, so the stored calls depend
 * only on the total. cachedHistoryFile builds its file through storeMadeUpCalls under a temporary
 * name and renames it only once the build is complete.
 */
#include "history_calls.h"

#include "sql_call_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace tarvo::bench {

namespace {

constexpr int kBatch = 1000;

} // namespace

QList<CallRecord> madeUpCalls(QRandomGenerator& random, qint64 first, qint64 count, qint64 total)
{
    static const QStringList aliases = {"Büro", "Lager", "Chef", "Empfang", "Werkstatt", "Küche", "Flur", "Kasse"};
    const QDateTime start = QDateTime::fromString(QStringLiteral("2024-01-01T00:00:00+01:00"), Qt::ISODate);
    // Three years of 365 days: 94 608 000 seconds.
    const qint64 span = 3LL * 365 * 24 * 3600;
    QList<CallRecord> calls;
    // Each call draws terminal, duration and kind in that order, then a line unless internal, then
    // a number, then a pair of terminals if missed. Changing any draw changes every call after it.
    for (qint64 i = first; i < first + count; ++i) {
        CallRecord c;
        c.site = QStringLiteral("Zentrale");
        c.terminal = 21 + static_cast<int>(random.bounded(8));
        // Spread evenly, about 95 s apart at a million: never two in one second.
        c.begin = start.addSecs(span * i / total).toLocalTime();
        // The upper bound is exclusive, so durations run from 1 to 1799 s.
        c.durationSeconds = random.bounded(1, 1800);
        c.end = c.begin.addSecs(c.durationSeconds);
        c.alias = aliases[c.terminal - 21];
        const int what = static_cast<int>(random.bounded(10));
        // Draws 0–4 are outgoing (half), 5–7 incoming, 8 internal and 9 missed.
        c.kind = what < 5 ? CallKind::Outgoing : what < 8 ? CallKind::Incoming : what < 9 ? CallKind::Internal : CallKind::Missed;
        c.line = c.kind == CallKind::Internal ? 0 : 1 + static_cast<int>(random.bounded(2));
        // Internal calls get a terminal number from 21 to 28. The others get "030000000" to
        // "030004999".
        c.number = c.kind == CallKind::Internal ? QString::number(21 + random.bounded(8))
                                                : QStringLiteral("0%1").arg(30000000 + random.bounded(5000));
        // A unit for each started 90 s of an outgoing call: for example, 200 s gives 200/90+1 = 3
        // units, so the raw cost is 3600.
        c.units = c.kind == CallKind::Outgoing ? static_cast<int>(c.durationSeconds / 90 + 1) : 0;
        c.cost = Currency::fromRaw(1200LL * c.units);
        if (c.kind == CallKind::Missed)
            c.rang = {c.terminal, 21 + static_cast<int>(random.bounded(8))};
        c.inCallLog = true;
        calls << c;
    }
    return calls;
}

qint64 storeMadeUpCalls(const HistoryAddress& address, qint64 total, QString* problem)
{
    auto opening = HistoryDatabase::open(address, 60000);
    if (!opening.database) {
        *problem = opening.message;
        return -1;
    }
    SqlCallStore store(std::move(opening.database));
    // The fixed seed makes a file of a given total the same every time it is built.
    QRandomGenerator random(19);
    qint64 storingMs = 0;
    for (qint64 first = 0; first < total; first += kBatch) {
        // The last batch takes what remains: for a total of 2500, the batches are 1000, 1000 and
        // 500.
        const QList<CallRecord> calls = madeUpCalls(random, first, std::min<qint64>(kBatch, total - first), total);
        QElapsedTimer timer;
        timer.start();
        if (!store.store(calls, problem))
            return -1;
        storingMs += timer.elapsed();
    }
    return storingMs;
}

QString cachedHistoryFile(const QString& folder, qint64 total, QString* problem)
{
    // The total is part of the file name, so each count gets a file of its own and an existing one
    // is reused without being checked.
    const QString path = QDir(folder).filePath(QStringLiteral("anrufe-%1.sqlite").arg(total));
    if (QFileInfo::exists(path))
        return path;
    if (!QDir().mkpath(folder)) {
        *problem = QStringLiteral("cannot make %1").arg(folder);
        return {};
    }
    // Built under another name and renamed when whole, so that a build
    // broken off is never taken for a finished one.
    const QString partial = path + QStringLiteral(".part");
    // Clears what an earlier, broken-off build may have left under the partial name, including
    // SQLite's write-ahead and shared-memory files.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(partial + QLatin1String(suffix));
    std::printf("building %s with %lld calls ...\n", qPrintable(path), static_cast<long long>(total));
    std::fflush(stdout);
    if (storeMadeUpCalls(HistoryAddress::sqliteFile(partial), total, problem) < 0)
        return {};
    if (!QFile::rename(partial, path)) {
        *problem = QStringLiteral("cannot rename %1").arg(partial);
        return {};
    }
    return path;
}

} // namespace tarvo::bench
