// Calls played through the simulated PBX reach the call history: each
// finished call and each line call nobody took, with what the simulator
// played, the site from the settings and, hidden, the dialled number's end.
#include "call_history_feed.h"
#include "call_queries.h"
#include "call_traffic_rig.h"
#include "history_address.h"
#include "history_database.h"
#include "sql_call_store.h"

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
