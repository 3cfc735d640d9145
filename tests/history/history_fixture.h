#pragma once

// Calls to store and the means to open a store in a test's own folder.
#include "call_record.h"
#include "call_queries.h"
#include "history_database.h"
#include "number_directory.h"

#include <QFile>
#include <QList>
#include <QMap>
#include <QTemporaryDir>
#include <QString>
#include <QTest>

#include <array>
#include <latch>
#include <thread>

namespace tarvo::test {

inline QDateTime at(const char* iso)
{
    const QDateTime time = QDateTime::fromString(QLatin1String(iso), Qt::ISODate);
    Q_ASSERT(time.isValid());
    return time;
}

inline CallRecord call(const char* site, int terminal, const char* begin, qint64 seconds, CallKind kind,
                       const char* number, int units, qint64 costRaw, const char* alias)
{
    CallRecord r;
    r.site = QString::fromUtf8(site);
    r.terminal = terminal;
    r.begin = at(begin);
    r.end = r.begin.addSecs(seconds);
    r.durationSeconds = seconds;
    r.kind = kind;
    r.line = kind == CallKind::Internal ? 0 : 1;
    r.number = QString::fromUtf8(number);
    r.units = units;
    r.cost = Currency::fromRaw(costRaw);
    r.alias = QString::fromUtf8(alias);
    r.inCallLog = true;
    return r;
}

// Filters the tests ask with: a terminal and a search text, February 2026,
// one site.
inline CallFilter filter(std::optional<int> terminal = std::nullopt, const QString& text = QString())
{
    CallFilter f;
    f.terminal = terminal;
    f.text = text;
    return f;
}

inline CallFilter february()
{
    CallFilter f;
    f.from = at("2026-02-01T00:00:00+01:00");
    f.until = at("2026-03-01T00:00:00+01:00");
    return f;
}

inline CallFilter site(const char* name)
{
    CallFilter f;
    f.site = QString::fromUtf8(name);
    return f;
}

// Eight calls whose totals and reports are worked out by hand in the tests.
// 2026-01-05 is a Monday. Calls 6 and 7 begin at the same second on terminal
// 21, at two sites.
inline QList<CallRecord> sampleCalls()
{
    using K = CallKind;
    CallRecord missed = call("Zentrale", 22, "2026-02-02T18:30:00+01:00", 20, K::Missed, "089555", 0, 0, "Lager");
    missed.rang = {22, 23};
    missed.inCallLog = false;
    return {
        call("Zentrale", 21, "2026-01-05T09:15:00+01:00", 120, K::Outgoing, "0301234567", 3, 3600, "Büro"),
        call("Zentrale", 21, "2026-01-06T09:40:00+01:00", 60, K::Outgoing, "0301234567", 1, 1200, "Büro"),
        call("Zentrale", 22, "2026-01-06T14:00:00+01:00", 300, K::Incoming, "089555", 0, 0, "Lager"),
        missed,
        call("Zentrale", 23, "2026-02-03T10:05:00+01:00", 30, K::Internal, "", 0, 0, "Chef"),
        call("Zentrale", 21, "2026-02-10T09:05:00+01:00", 600, K::Outgoing, "0301234567", 10, 12000, "Büro"),
        call("Filiale", 21, "2026-02-10T09:05:00+01:00", 90, K::Outgoing, "040777", 2, 2400, "Empfang"),
        call("Zentrale", 24, "2026-07-01T23:59:59+02:00", 45, K::Outgoing, "0711999", 3, 4500, "Kasse_1"),
    };
}

// One of each thing that could go wrong between a record and a row: umlauts,
// separators, a backslash, a line break and a character beyond 16 bits, a 30-digit number, negative and largest cost, a missed
// call with the terminals that rang, begins at +01:00 and +02:00 and at
// offsets west of UTC (whole and half hours), and an end on the other side
// of the switch to summer time. One call per terminal.
inline QList<CallRecord> unusualCalls()
{
    CallRecord umlauts = call("Zweigstelle Köln-Süd", 28, "2026-01-31T23:59:59+01:00", 3725, CallKind::Incoming,
                              "004930123456789012345678901234", 17, -12345, "Größe Büro \"Ä\"; Öl\\\n☎ \U0001F4DE");
    umlauts.line = 2;
    umlauts.inCallLog = false;
    CallRecord summer = call("Zentrale", 21, "2026-07-15T08:00:00+02:00", 0, CallKind::Outgoing, "0", 0,
                             Currency::max().raw(), "");
    CallRecord missed = call("Zentrale", 23, "2026-07-15T08:00:01+02:00", 14, CallKind::Missed, "01761234567",
                             0, 0, "Flur");
    missed.rang = {23, 25, 28};
    missed.line = 1;
    // Across the switch to summer time: the end carries the other offset.
    CallRecord acrossSwitch = call("Zentrale", 22, "2026-03-29T01:59:00+01:00", 120, CallKind::Internal, "24",
                                   0, 0, "Lager");
    acrossSwitch.end = at("2026-03-29T03:01:00+02:00");
    const CallRecord west = call("Zentrale", 24, "2026-02-14T21:30:00-05:00", 75, CallKind::Outgoing,
                                 "0012125550100", 2, 2400, "Büro");
    const CallRecord halfHourWest = call("Zentrale", 26, "2026-10-04T09:00:00-03:30", 30, CallKind::Incoming,
                                         "0017095550100", 0, 0, "Empfang");
    return {umlauts, summer, missed, acrossSwitch, west, halfHourWest};
}

// The stored calls read back are the unusual ones, each with its UTC offsets.
inline void compareUnusualCalls(const QList<StoredCall>& stored)
{
    const QList<CallRecord> calls = unusualCalls();
    QCOMPARE(stored.size(), calls.size());
    for (const StoredCall& s : stored) {
        const auto original = std::find_if(calls.begin(), calls.end(), [&](const CallRecord& c) {
            return c.terminal == s.record.terminal;
        });
        QVERIFY(original != calls.end());
        QCOMPARE(s.record, *original);
        // Equal instants are not enough: the site's clock is kept too.
        QCOMPARE(s.record.begin.offsetFromUtc(), original->begin.offsetFromUtc());
        QCOMPARE(s.record.end.offsetFromUtc(), original->end.offsetFromUtc());
        QCOMPARE(s.record.begin.toString(Qt::ISODate), original->begin.toString(Qt::ISODate));
    }
}

// Two programs open the same new store at the same moment, as two sites
// starting together do; each one's opening.
inline std::array<HistoryDatabase::Opening, 2> openTwiceAtOnce(const HistoryAddress& address)
{
    std::array<HistoryDatabase::Opening, 2> openings;
    std::latch ready(2);
    auto program = [&](std::size_t n) {
        ready.arrive_and_wait();
        openings[n] = HistoryDatabase::open(address);
        openings[n].database.reset(); // closed on the thread that opened it
    };
    std::thread first(program, 0);
    std::thread second(program, 1);
    first.join();
    second.join();
    return openings;
}

inline std::unique_ptr<HistoryDatabase> openOrFail(const HistoryAddress& address,
                                                   int limitMs = HistoryDatabase::kQueryLimitMs)
{
    auto opening = HistoryDatabase::open(address, limitMs);
    if (opening.status != HistoryDatabase::Status::Opened)
        qWarning("%s", qPrintable(opening.message));
    return std::move(opening.database);
}

// Names for two numbers of sampleCalls().
class BookDirectory final : public NumberDirectory {
public:
    NumberLabel label(const QString& number) const override
    {
        const auto entry = m_entries.constFind(number);
        if (entry == m_entries.constEnd())
            return {QString(), QString(), number};
        return {entry->first, entry->second, number};
    }
    QStringList numberEndingsForName(const QString& text) const override
    {
        QStringList endings;
        for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it)
            if (it->first.contains(text, Qt::CaseInsensitive))
                endings << it.key().mid(1);
        return endings;
    }

private:
    QMap<QString, std::pair<QString, QString>> m_entries{
        {QStringLiteral("040777"), {QStringLiteral("Schulz"), QStringLiteral("Hamburg")}},
        {QStringLiteral("089555"), {QStringLiteral("Meier"), QStringLiteral("München")}},
    };
};

// Outgoing calls at one site, one every `spacingSeconds` from `first`, on
// the terminals in turn, each with its own number.
inline QList<CallRecord> manyCalls(int count, const QDateTime& first, int spacingSeconds = 60,
                                   const char* alias = "Büro")
{
    QList<CallRecord> calls;
    for (int i = 0; i < count; ++i) {
        CallRecord r = call("Zentrale", 21 + i % 8, "2026-01-01T00:00:00+01:00", 60, CallKind::Outgoing, "", 1, 1200,
                            alias);
        r.begin = first.addSecs(qint64(spacingSeconds) * i);
        r.end = r.begin.addSecs(60);
        r.number = QStringLiteral("0301%1").arg(i, 6, 10, QLatin1Char('0'));
        calls << r;
    }
    return calls;
}

// A SQLite path in `dir` that cannot be opened: its folder is a file.
inline QString unopenableHistoryPath(const QTemporaryDir& dir)
{
    QFile blocker(dir.filePath(QStringLiteral("datei")));
    if (!blocker.open(QIODevice::WriteOnly))
        qWarning("cannot make %s", qPrintable(blocker.fileName()));
    return dir.filePath(QStringLiteral("datei/anrufe.sqlite"));
}

} // namespace tarvo::test
