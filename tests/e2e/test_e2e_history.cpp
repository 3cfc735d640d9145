// Calls played through the simulated PBX reach the call history: each
// finished call and each line call nobody took, with what the simulator
// played, the site from the settings and, hidden, the dialled number's end.
// The long series runs through `tarvo --headless` as a process of its own.
#include "call_history_feed.h"
#include "call_queries.h"
#include "call_traffic_rig.h"
#include "headless_monitor.h"
#include "pbxsim/CallSeries.h"
#include "pbxsim/CallTraffic.h"
#include "played_calls_check.h"
#include "history_address.h"
#include "history_database.h"
#include "sql_call_store.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace tarvo;

namespace {

// The calls the history holds, newest first; empty when it cannot be read.
QList<CallRecord> storedCalls(const QString& database)
{
    HistoryDatabase::Opening opening = HistoryDatabase::open(HistoryAddress::sqliteFile(database));
    if (!opening.database)
        return {};
    CallQueries queries(std::move(opening.database));
    QString problem;
    const std::optional<QList<StoredCall>> page = queries.page({}, std::nullopt, 100, &problem);
    QList<CallRecord> records;
    if (page)
        for (const StoredCall& call : *page)
            records << call.record;
    return records;
}

// The record a played call should have left, or why none fits: the same
// terminal, direction, number (dialled digits; an incoming call's caller
// is not played here), cost at the terminal's price and the talk time
// within the second the clocks may differ by.
qsizetype takeRecordOf(const pbxsim::PlayedCall& call, const test::CentsPerUnit& cents, QList<CallRecord>& records)
{
    const Currency cost = Currency::fromRaw(qint64(call.units) * cents[std::size_t(call.terminal)] * 100);
    for (qsizetype i = 0; i < records.size(); ++i) {
        const CallRecord& r = records[i];
        const bool fits = r.terminal == call.terminal + 21
            && r.kind == (call.outgoing ? CallKind::Outgoing : CallKind::Incoming)
            && (!call.outgoing || r.number == QString::fromLatin1(call.digits)) && r.cost == cost
            && qAbs(r.durationSeconds * 1000 - call.talkMs) <= 1000 + test::kDurationSlackMs;
        if (fits) {
            records.removeAt(i);
            return i;
        }
    }
    return -1;
}

// What is left at a terminal, for the message of a call that found no record.
QString recordsAt(const QList<CallRecord>& records, int terminal)
{
    QStringList texts;
    for (const CallRecord& r : records)
        if (r.terminal == terminal)
            texts << QStringLiteral("%1 %2 %3 s %4").arg(callKindName(r.kind), r.number).arg(r.durationSeconds).arg(r.cost.format(4, QLatin1Char('.')));
    return texts.join(QStringLiteral(", "));
}

} // namespace

class TestE2eHistory : public QObject {
    Q_OBJECT

private slots:
    void init() { qunsetenv("TARVO_COM1"); }

    void playedCallsReachTheHistory()
    {
        test::CallTrafficRig rig;
        const QString database = rig.dir.filePath(QStringLiteral("anrufe.sqlite"));
        QVERIFY(rig.startWithCallLog({{QStringLiteral("Standort"), QStringLiteral("Zentrale")},
                                      {QStringLiteral("Anrufdatenbank"), database},
                                      {QStringLiteral("Rufnummernkuerzung"), QStringLiteral("2")},
                                      {QStringLiteral("Mindestgesprächsdauer"), QStringLiteral("0")}}));
        CallHistoryFeed feed(rig.program->monitor(), rig.program->settings, rig.prompts, rig.dir.path());
        QVERIFY(rig.program->startup(rig.ui));
        feed.start();
        QVERIFY(rig.play(QStringLiteral("0 out 22 via 1 dial 030123 pulse talk 2\n"
                                        "3 in 2 ring 23,24 after 1 answer 24 talk 2\n"
                                        "7 in ring 25,26 after 2\n"
                                        "10 internal 27 to 28 tone after 1 talk 2\n"),
                         40000));

        QList<CallRecord> stored;
        QVERIFY2(QTest::qWaitFor([&] { return (stored = storedCalls(database)).size() >= 5; }, 20000),
                 qPrintable(QString::number(stored.size())));
        std::sort(stored.begin(), stored.end(),
                  [](const CallRecord& a, const CallRecord& b) { return a.terminal < b.terminal; });
        const QStringList expected{
            QStringLiteral("22 abgehend Amt 1 0301xx"),
            QStringLiteral("24 ankommend Amt 2 Unbekannt"),
            QStringLiteral("25 verpasst Amt 0 "),
            QStringLiteral("27 intern Amt 0 28"),
            QStringLiteral("28 intern Amt 0 27"),
        };
        QStringList got;
        for (const CallRecord& record : stored) {
            got << QStringLiteral("%1 %2 Amt %3 %4")
                       .arg(record.terminal)
                       .arg(callKindName(record.kind))
                       .arg(record.line)
                       .arg(record.number);
            QCOMPARE(record.site, QStringLiteral("Zentrale"));
            QVERIFY(record.begin.isValid() && record.end >= record.begin);
        }
        QCOMPARE(got, expected);
        QCOMPARE(stored[2].rang, (QList<int>{25, 26}));
        QVERIFY(!stored[2].inCallLog);
        QVERIFY(stored[0].inCallLog);
        QVERIFY2(qAbs(stored[0].durationSeconds - 2) <= 1, qPrintable(QString::number(stored[0].durationSeconds)));
        rig.program->shutdown();
    }

    // A long series of whole calls back to back through `tarvo --headless`
    // as a user runs it, each terminal's calls at least a second apart as a
    // person's are (the history tells calls by site, terminal and begin
    // second): every one in the history once, with what the simulator
    // played, and the process ends normally on SIGTERM.
    void everyCallOfALongSeriesIsStoredOnce()
    {
        constexpr int kCalls = 200;
        test::SimulatedPbx pbx;
        QVERIFY2(pbx.started, qPrintable(pbx.sim.errorString()));
        pbxsim::CallTraffic traffic(pbx.sim);
        traffic.setUnitIntervalMs(10);
        pbxsim::CallSeries series(pbx.sim, traffic);
        series.setShortTalkDivisor(5);
        series.setTerminalRestMs(1500);
        const QString database = pbx.dir.filePath(QStringLiteral("anrufe.sqlite"));
        const QString callLog = pbx.dir.filePath(QStringLiteral("anrufe.log"));
        const test::CentsPerUnit cents = test::pricePerTerminal();
        QMap<QString, QString> settings = test::callLogSettings(callLog, cents);
        settings.insert(QStringLiteral("Anrufdatenbank"), database);
        pbx.writeSettings(settings);
        // The spool goes to the data folder: one of this run's own, so no
        // earlier run's leftovers reach the history.
        QProcessEnvironment env = test::headlessEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), pbx.dir.filePath(QStringLiteral("data")));
        env.remove(QStringLiteral("STATE_DIRECTORY"));

        QProcess tarvo;
        QVERIFY(pbx.startMonitor(tarvo, env));
        QTRY_VERIFY_WITH_TIMEOUT(pbx.sim.diagnosticMode(), 10000);
        QSignalSpy finished(&series, &pbxsim::CallSeries::finished);
        series.start(kCalls);
        QVERIFY(finished.wait(200000));
        QList<CallRecord> stored;
        const auto readAll = [&] {
            stored.clear();
            HistoryDatabase::Opening opening = HistoryDatabase::open(HistoryAddress::sqliteFile(database));
            if (!opening.database)
                return false;
            CallQueries queries(std::move(opening.database));
            std::optional<PageKey> after;
            QString problem;
            while (const std::optional<QList<StoredCall>> page = queries.page({}, after, 100, &problem)) {
                if (page->isEmpty())
                    break;
                for (const StoredCall& call : *page)
                    stored << call.record;
                after = page->last().key();
            }
            return stored.size() >= kCalls;
        };
        QString err;
        QVERIFY2(QTest::qWaitFor(readAll, 20000),
                 qPrintable(QStringLiteral("%1 stored, %2 logged; %3")
                                .arg(stored.size())
                                .arg(test::readCallLog(callLog).size())
                                .arg(err += QString::fromUtf8(tarvo.readAllStandardError()))));

        QStringList unmatched;
        for (const pbxsim::PlayedCall& call : series.played())
            if (takeRecordOf(call, cents, stored) < 0 && unmatched.size() < 5)
                unmatched << QStringLiteral("call %1 at %2: %3 units, %4 ms, %5 (left at that terminal: %6)")
                                 .arg(call.index + 1)
                                 .arg(call.terminal + 21)
                                 .arg(call.units)
                                 .arg(call.talkMs)
                                 .arg(QString::fromLatin1(call.outgoing ? call.digits : QByteArray("in")),
                                      recordsAt(stored, call.terminal + 21));
        QVERIFY2(unmatched.isEmpty(), qPrintable(unmatched.join(QStringLiteral("; "))));
        QVERIFY2(stored.isEmpty(), qPrintable(QStringLiteral("%1 records more than calls").arg(stored.size())));

        tarvo.terminate(); // SIGTERM
        QVERIFY(tarvo.waitForFinished(10000));
        err += QString::fromUtf8(tarvo.readAllStandardError());
        QCOMPARE(tarvo.exitStatus(), QProcess::NormalExit);
        QVERIFY2(tarvo.exitCode() == 0, qPrintable(err));
        // Nothing stored twice on the way out either.
        readAll();
        QCOMPARE(stored.size(), qsizetype(kCalls));
    }

    // Aufbewahrung: calls older than its months go at the start; younger
    // ones stay.
    void callsBeyondTheKeepingTimeGoAtTheStart()
    {
        test::CallTrafficRig rig;
        const QString database = rig.dir.filePath(QStringLiteral("anrufe.sqlite"));
        {
            HistoryDatabase::Opening opening = HistoryDatabase::open(HistoryAddress::sqliteFile(database));
            QVERIFY2(opening.database, qPrintable(opening.message));
            SqlCallStore store(std::move(opening.database));
            QList<CallRecord> calls;
            for (int monthsAgo : {14, 2, 0}) {
                CallRecord call;
                call.begin = QDateTime::currentDateTime().addMonths(-monthsAgo).addDays(-1);
                call.begin.setTime(QTime(10, 0));
                call.end = call.begin.addSecs(60);
                call.durationSeconds = 60;
                call.terminal = 22;
                call.kind = CallKind::Outgoing;
                call.number = QString::number(monthsAgo);
                call.site = QStringLiteral("Zentrale");
                calls << call;
            }
            QString problem;
            QVERIFY2(store.store(calls, &problem), qPrintable(problem));
        }
        QVERIFY(rig.startWithCallLog({{QStringLiteral("Anrufdatenbank"), database},
                                      {QStringLiteral("Aufbewahrung"), QStringLiteral("12")}}));
        CallHistoryFeed feed(rig.program->monitor(), rig.program->settings, rig.prompts, rig.dir.path());
        QVERIFY(rig.program->startup(rig.ui));
        feed.start();
        QStringList kept;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         kept.clear();
                         for (const CallRecord& call : storedCalls(database))
                             kept << call.number;
                         return kept.size() == 2;
                     },
                     20000),
                 qPrintable(kept.join(u',')));
        QCOMPARE(kept, (QStringList{QStringLiteral("0"), QStringLiteral("2")}));
        rig.program->shutdown();
    }
};

QTEST_GUILESS_MAIN(TestE2eHistory)
#include "test_e2e_history.moc"
