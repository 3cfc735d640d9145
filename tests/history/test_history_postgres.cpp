// The call history on a PostgreSQL server of the test's own: the schema,
// several sites writing at once, a call sent twice kept once, the time limit,
// a newer schema and a server that is not there.
#include "call_queries.h"
#include "history_writer.h"
#include "history_fixture.h"
#include "phonebook_checks.h"
#include "postgres_cluster.h"
#include "sql_call_store.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <atomic>
#include <latch>
#include <thread>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Calls of one site, a minute apart on terminals 21..28.
QList<CallRecord> siteCalls(const char* site, int count)
{
    QList<CallRecord> calls;
    const QDateTime first = at("2026-03-02T08:00:00+01:00");
    for (int i = 0; i < count; ++i) {
        CallRecord c = call(site, 21 + i % 8, "2026-03-02T08:00:00+01:00", 30 + i, CallKind::Outgoing, "0301234567",
                            1, 1200, "Büro");
        c.begin = first.addSecs(60 * i);
        c.end = c.begin.addSecs(c.durationSeconds);
        calls << c;
    }
    return calls;
}

} // namespace

class TestHistoryPostgres : public QObject {
    Q_OBJECT

    PostgresCluster m_cluster;
    HistoryAddress m_address;

    qint64 count(const CallFilter& filter)
    {
        CallQueries queries(openOrFail(m_address));
        QString problem;
        const auto totals = queries.totals(filter, &problem);
        if (!totals)
            qWarning("%s", qPrintable(problem));
        return totals ? totals->calls : -1;
    }

private slots:
    void initTestCase()
    {
        if (!PostgresCluster::available())
            QSKIP("The PostgreSQL server is not installed (scripts/install-deps.sh test installs it).");
        QString problem;
        QVERIFY2(m_cluster.start(&problem), qPrintable(problem));
        const auto address = parseHistoryAddress(m_cluster.address(), &problem);
        QVERIFY2(address, qPrintable(problem));
        m_address = *address;
    }
    void cleanupTestCase() { m_cluster.stop(); }

    void init()
    {
        auto database = openOrFail(m_address);
        QVERIFY(database);
        QSqlQuery clear(database->connection());
        QString problem;
        for (const char* table : {"calls", "phonebook_numbers", "phonebook_entries"})
            QVERIFY2(database->exec(clear, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)), &problem),
                     qPrintable(problem));
    }

    void schemaIsCreatedWithIntegerMoney()
    {
        auto database = openOrFail(m_address);
        QVERIFY(database);
        QSqlQuery query(database->connection());
        QVERIFY(query.exec(QStringLiteral("SELECT version FROM schema_version")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 4);
        QVERIFY(query.exec(QStringLiteral("SELECT data_type FROM information_schema.columns"
                                          " WHERE table_name = 'calls' AND column_name = 'cost'")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("bigint"));
    }

    void twoProgramsCreateTheSchemaAtOnce()
    {
        {
            auto database = openOrFail(m_address);
            QVERIFY(database);
            QSqlQuery create(database->connection());
            QVERIFY2(create.exec(QStringLiteral("CREATE DATABASE frisch")), qPrintable(create.lastError().text()));
        }
        HistoryAddress fresh = m_address;
        fresh.databaseName = QStringLiteral("frisch");
        // Both find no schema; the second must wait for the first's and
        // find it done, not create the tables again.
        for (const HistoryDatabase::Opening& opening : openTwiceAtOnce(fresh))
            QVERIFY2(opening.status == HistoryDatabase::Status::Opened, qPrintable(opening.message));
        auto database = openOrFail(fresh);
        QVERIFY(database);
        QSqlQuery versions(database->connection());
        QVERIFY(versions.exec(QStringLiteral("SELECT count(*), max(version) FROM schema_version")));
        QVERIFY(versions.next());
        QCOMPARE(versions.value(0).toInt(), 1);
        QCOMPARE(versions.value(1).toInt(), 4);
    }

    void phonebookNamesFindTheirCalls() { checkSearchByName(m_address); }

    void phonebookImportInOneGo()
    {
        auto database = openOrFail(m_address);
        QVERIFY(database);
        checkImportInOneGo(*database);
    }

    void phonebookLookups()
    {
        auto database = openOrFail(m_address);
        QVERIFY(database);
        checkPhonebookLookups(*database);
    }

    // A store taken back to an earlier version (the later steps undone)
    // keeps its call when upgraded, and gives the figures its call makes.
    void oldStoreIsUpgradedWithItsCalls_data()
    {
        QTest::addColumn<QStringList>("down");
        const QString withoutPatternIndex = QStringLiteral("DROP INDEX calls_weekday_hour");
        QTest::newRow("version 2") << QStringList{withoutPatternIndex, "DROP TABLE phonebook_numbers",
                                                  "DROP TABLE phonebook_entries",
                                                  "UPDATE schema_version SET version = 2"};
        QTest::newRow("version 3") << QStringList{withoutPatternIndex, "UPDATE schema_version SET version = 3"};
    }
    void oldStoreIsUpgradedWithItsCalls()
    {
        QFETCH(QStringList, down);
        QString problem;
        {
            auto database = openOrFail(m_address);
            QVERIFY(database);
            SqlCallStore(std::move(database)).store(sampleCalls().mid(0, 1), &problem);
        }
        {
            auto database = openOrFail(m_address);
            QVERIFY(database);
            QSqlQuery query(database->connection());
            for (const QString& sql : down)
                QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
        }
        auto database = openOrFail(m_address);
        QVERIFY(database);
        QSqlQuery query(database->connection());
        QVERIFY(query.exec(QStringLiteral("SELECT version FROM schema_version")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 4);
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexname = 'calls_weekday_hour'")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 1);
        QVERIFY(query.exec(QStringLiteral("SELECT number FROM calls")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("0301234567"));
        checkPhonebookLookups(*database);

        // sampleCalls()' first: a Monday at nine, two minutes, three units.
        const auto pattern = CallQueries(std::move(database)).pattern(CallFilter(), &problem);
        QVERIFY2(pattern, qPrintable(problem));
        std::array<std::array<qint64, 24>, 7> expected{};
        expected[0][9] = 1;
        QCOMPARE(pattern->calls, expected);
        QCOMPARE(pattern->totals, (CallTotals{1, 120, 3, Currency::fromRaw(3600)}));
    }

    void everyFieldRoundTrips()
    {
        SqlCallStore store(openOrFail(m_address));
        QString problem;
        QVERIFY2(store.store(unusualCalls(), &problem), qPrintable(problem));
        CallQueries queries(openOrFail(m_address));
        const auto stored = queries.page(CallFilter(), std::nullopt, 100, &problem);
        QVERIFY2(stored, qPrintable(problem));
        compareUnusualCalls(*stored);
    }

    void twoSitesWriteAtOnceAndSharedCallsAreKeptOnce()
    {
        // Each site writes its own calls one by one, and both send the same
        // 40 calls (a re-import on two machines) at the same time.
        const QList<CallRecord> shared = siteCalls("Gemeinsam", 40);
        QString problems[2];
        auto site = [&](const char* name, QString* problem) {
            SqlCallStore store(openOrFail(m_address));
            for (const CallRecord& c : siteCalls(name, 150))
                if (!store.store({c}, problem))
                    return;
            for (const CallRecord& c : shared)
                if (!store.store({c, c}, problem))
                    return;
        };
        std::thread first(site, "Zentrale", &problems[0]);
        std::thread second(site, "Filiale", &problems[1]);
        first.join();
        second.join();
        QVERIFY2(problems[0].isEmpty(), qPrintable(problems[0]));
        QVERIFY2(problems[1].isEmpty(), qPrintable(problems[1]));

        CallFilter zentrale;
        zentrale.site = QStringLiteral("Zentrale");
        CallFilter filiale;
        filiale.site = QStringLiteral("Filiale");
        CallFilter gemeinsam;
        gemeinsam.site = QStringLiteral("Gemeinsam");
        QCOMPARE(count(zentrale), 150);
        QCOMPARE(count(filiale), 150);
        QCOMPARE(count(gemeinsam), 40);
        QCOMPARE(count(CallFilter()), 340);
    }

    void slowQueryIsGivenUp()
    {
        auto database = openOrFail(m_address, 300);
        QVERIFY(database);
        QSqlQuery query(database->connection());
        QString problem;
        QVERIFY(!database->exec(query, QStringLiteral("SELECT pg_sleep(60)"), &problem));
        QVERIFY2(problem.contains(QStringLiteral("länger als 0,3 Sekunden")), qPrintable(problem));
        QVERIFY2(database->exec(query, QStringLiteral("SELECT count(*) FROM calls"), &problem), qPrintable(problem));
    }

    void serverThatIsNotThereIsNamed()
    {
        HistoryAddress nowhere = m_address;
        nowhere.host = QDir::tempPath() + QStringLiteral("/tarvo-kein-server");
        const auto opening = HistoryDatabase::open(nowhere);
        QCOMPARE(opening.status, HistoryDatabase::Status::Failed);
        QVERIFY(!opening.database);
        QVERIFY2(opening.message.contains(QStringLiteral("lässt sich nicht öffnen")), qPrintable(opening.message));
    }

    // Calls that end while the server is down wait
    // in the spool and go in once, in order, when it is back; the user
    // hears of it once each way.
    void callsWhileTheServerIsDownFollowOnceInOrder()
    {
        QTemporaryDir spool;
        const HistoryAddress address = m_address;
        HistoryWriter writer(
            spool.path(),
            [address](QString* problem) -> std::unique_ptr<CallStore> {
                HistoryDatabase::Opening opening = HistoryDatabase::open(address);
                *problem = opening.message;
                if (!opening.database)
                    return nullptr;
                return std::make_unique<SqlCallStore>(std::move(opening.database));
            },
            RetryDelays{100, 500});
        QSignalSpy failed(&writer, &HistoryWriter::storeFailed);
        QSignalSpy back(&writer, &HistoryWriter::storeBack);
        writer.start();
        m_cluster.stop();
        const QList<CallRecord> calls = siteCalls("Zentrale", 50);
        for (const CallRecord& c : calls)
            writer.add(c);
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 30000);

        QString problem;
        QVERIFY2(m_cluster.startAgain(&problem), qPrintable(problem));
        QTRY_COMPARE_WITH_TIMEOUT(back.size(), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(count(CallFilter()), qint64(50), 30000);
        QCOMPARE(failed.size(), 1);

        CallQueries queries(openOrFail(m_address));
        const auto stored = queries.page(CallFilter(), std::nullopt, 100, &problem);
        QVERIFY2(stored, qPrintable(problem));
        QList<StoredCall> byArrival = *stored;
        std::sort(byArrival.begin(), byArrival.end(),
                  [](const StoredCall& a, const StoredCall& b) { return a.id < b.id; });
        for (qsizetype i = 0; i < calls.size(); ++i)
            QCOMPARE(byArrival[i].record.begin, calls[i].begin);
    }

    // Last: it leaves the schema at a version this program does not know.
    void newerSchemaIsLeftUntouched()
    {
        {
            auto database = openOrFail(m_address);
            QVERIFY(database);
            QSqlQuery query(database->connection());
            QVERIFY(query.exec(QStringLiteral("UPDATE schema_version SET version = 99")));
        }
        const auto opening = HistoryDatabase::open(m_address);
        QCOMPARE(opening.status, HistoryDatabase::Status::Newer);
        QVERIFY2(opening.message.contains(QStringLiteral("neueren Tarvo-Version")), qPrintable(opening.message));
    }

};

QTEST_GUILESS_MAIN(TestHistoryPostgres)
#include "test_history_postgres.moc"
