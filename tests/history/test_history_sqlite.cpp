// The call history in a SQLite file: creating, upgrading, refusing and
// moving aside files, storing calls once and exactly, retention, the time limit.
#include "call_queries.h"
#include "history_fixture.h"
#include "phonebook_checks.h"
#include "sql_call_store.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <latch>
#include <thread>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// A time limit for queries that a test not about it never reaches.
constexpr int kUnhurriedMs = 120000;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList column(QSqlDatabase& db, const QString& sql)
{
    QStringList values;
    QSqlQuery query(db);
    if (!query.exec(sql))
        return {QStringLiteral("error: ") + sql};
    while (query.next())
        values << query.value(0).toString();
    return values;
}

// A file as the first version of the program made it (or with version 2
// the second, which added the indexes of the call list, with version 3 the
// third, which added the phone book), written by hand so that later changes
// to the schema's steps cannot change it.
bool writeOldFile(const QString& path, int version)
{
    const QString name = QStringLiteral("old version");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        for (const char* sql : {
                 "CREATE TABLE schema_version (version INTEGER NOT NULL)",
                 "INSERT INTO schema_version VALUES (1)",
                 "CREATE TABLE calls (id INTEGER PRIMARY KEY, site TEXT NOT NULL, terminal INTEGER NOT NULL,"
                 " begin_utc BIGINT NOT NULL, begin_local TEXT NOT NULL, local_month INTEGER NOT NULL,"
                 " local_hour INTEGER NOT NULL, local_weekday INTEGER NOT NULL, end_local TEXT NOT NULL,"
                 " duration BIGINT NOT NULL, alias TEXT NOT NULL, kind TEXT NOT NULL, line INTEGER NOT NULL,"
                 " number TEXT NOT NULL, units INTEGER NOT NULL, cost BIGINT NOT NULL,"
                 " in_call_log INTEGER NOT NULL, rang TEXT NOT NULL, UNIQUE (site, terminal, begin_utc))",
                 "CREATE INDEX calls_begin ON calls (begin_utc, id)",
                 "INSERT INTO calls (site, terminal, begin_utc, begin_local, local_month, local_hour,"
                 " local_weekday, end_local, duration, alias, kind, line, number, units, cost, in_call_log, rang)"
                 " VALUES ('Zentrale', 25, 1767600900, '2026-01-05T09:15:00+01:00', 202601, 9, 1,"
                 " '2026-01-05T09:17:00+01:00', 120, 'Büro', 'abgehend', 2, '0301234567', 3, 3600, 1, '')",
             })
            ok = ok && q.exec(QString::fromUtf8(sql));
        if (version >= 2)
            for (const char* sql : {"CREATE INDEX calls_terminal_begin ON calls (terminal, begin_utc, id)",
                                    "CREATE INDEX calls_month_terminal ON calls (local_month, terminal, cost)",
                                    "CREATE INDEX calls_number ON calls (number)",
                                    "UPDATE schema_version SET version = 2"})
                ok = ok && q.exec(QString::fromUtf8(sql));
        if (version >= 3)
            for (const char* sql : {"CREATE TABLE phonebook_entries (id INTEGER PRIMARY KEY, name TEXT NOT NULL,"
                                    " note TEXT NOT NULL)",
                                    "CREATE TABLE phonebook_numbers (entry_id BIGINT NOT NULL REFERENCES"
                                    " phonebook_entries (id), position INTEGER NOT NULL, number TEXT NOT NULL,"
                                    " e164 TEXT NOT NULL, PRIMARY KEY (entry_id, position))",
                                    "CREATE INDEX phonebook_numbers_e164 ON phonebook_numbers (e164)",
                                    "UPDATE schema_version SET version = 3"})
                ok = ok && q.exec(QString::fromUtf8(sql));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

std::optional<QList<StoredCall>> everything(std::unique_ptr<HistoryDatabase> database, QString* problem)
{
    CallQueries queries(std::move(database));
    return queries.page(CallFilter(), std::nullopt, 1000, problem);
}

} // namespace

class TestHistorySqlite : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("daten/anrufe.sqlite")); }
    HistoryAddress address() const { return HistoryAddress::sqliteFile(path()); }

private slots:
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path()));
    }

    void newFileGetsTheSchemaInWalMode()
    {
        auto database = openOrFail(address());
        QVERIFY(database);
        QSqlDatabase& db = database->connection();
        QCOMPARE(column(db, QStringLiteral("SELECT version FROM schema_version")), QStringList{"4"});
        QCOMPARE(column(db, QStringLiteral("PRAGMA journal_mode")), QStringList{"wal"});
        const QStringList indexes = column(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
        for (const char* index :
             {"calls_begin", "calls_terminal_begin", "calls_month_terminal", "calls_number", "calls_weekday_hour"})
            QVERIFY2(indexes.contains(QLatin1String(index)), index);
        // The cost is an integer column: no floating point anywhere near money.
        QCOMPARE(column(db, QStringLiteral("SELECT type FROM pragma_table_info('calls') WHERE name = 'cost'")),
                 QStringList{"BIGINT"});
        database.reset();
        // Opened again, it is taken as it is.
        QVERIFY(openOrFail(address()));
    }

    void twoProgramsCreateTheFileAtOnce()
    {
        // Both find no schema; the second must wait for the first's and
        // find it done, not create the tables again.
        for (const HistoryDatabase::Opening& opening : openTwiceAtOnce(address()))
            QVERIFY2(opening.status == HistoryDatabase::Status::Opened, qPrintable(opening.message));
        auto database = openOrFail(address());
        QVERIFY(database);
        QCOMPARE(column(database->connection(), QStringLiteral("SELECT version FROM schema_version")),
                 QStringList{"4"});
    }

    void switchToWalWaitsForAnotherProgram()
    {
        // Another program writes the new file, still in its first journal
        // mode, just as this one switches it to WAL, where SQLite answers
        // "busy" without waiting; the opening waits until it is done.
        QVERIFY(QDir().mkpath(QFileInfo(path()).absolutePath()));
        HistoryDatabase::Opening opening;
        bool heldAndLetGo = false;
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(path());
            QSqlQuery hold(other);
            heldAndLetGo = other.open() && hold.exec(QStringLiteral("BEGIN IMMEDIATE"));
            std::thread program([&] {
                opening = HistoryDatabase::open(address());
                opening.database.reset(); // closed on the thread that opened it
            });
            QThread::msleep(500);
            heldAndLetGo = hold.exec(QStringLiteral("ROLLBACK")) && heldAndLetGo;
            program.join();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        QVERIFY(heldAndLetGo);
        QVERIFY2(opening.status == HistoryDatabase::Status::Opened, qPrintable(opening.message));
    }

    // A file of each earlier version keeps its call, gets what the later
    // steps add, and gives the figures its call makes.
    void oldFileIsUpgradedWithItsCalls_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("version 1") << 1;
        QTest::newRow("version 2") << 2;
        QTest::newRow("version 3") << 3;
    }
    void oldFileIsUpgradedWithItsCalls()
    {
        QFETCH(int, version);
        QVERIFY(QDir().mkpath(QFileInfo(path()).absolutePath()));
        QVERIFY(writeOldFile(path(), version));
        auto opening = HistoryDatabase::open(address());
        QCOMPARE(opening.status, HistoryDatabase::Status::Opened);
        QSqlDatabase& db = opening.database->connection();
        QCOMPARE(column(db, QStringLiteral("SELECT version FROM schema_version")), QStringList{"4"});
        const QStringList indexes = column(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
        for (const char* index : {"calls_month_terminal", "calls_weekday_hour"})
            QVERIFY2(indexes.contains(QLatin1String(index)), index);
        checkPhonebookLookups(*opening.database);

        CallQueries queries(std::move(opening.database));
        QString problem;
        const auto calls = queries.page(CallFilter(), std::nullopt, 1000, &problem);
        QVERIFY2(calls, qPrintable(problem));
        QCOMPARE(calls->size(), 1);
        CallRecord expected = call("Zentrale", 25, "2026-01-05T09:15:00+01:00", 120, CallKind::Outgoing,
                                   "0301234567", 3, 3600, "Büro");
        expected.line = 2;
        QCOMPARE(calls->first().record, expected);
        // A Monday at nine.
        const auto pattern = queries.pattern(CallFilter(), &problem);
        QVERIFY2(pattern, qPrintable(problem));
        std::array<std::array<qint64, 24>, 7> expectedPattern{};
        expectedPattern[0][9] = 1;
        QCOMPARE(pattern->calls, expectedPattern);
        QCOMPARE(pattern->totals, (CallTotals{1, 120, 3, Currency::fromRaw(3600)}));
    }

    void phonebookNamesFindTheirCalls() { checkSearchByName(address()); }

    void phonebookImportInOneGo()
    {
        auto database = openOrFail(address());
        QVERIFY(database);
        checkImportInOneGo(*database);
    }

    void phonebookLookups()
    {
        auto database = openOrFail(address());
        QVERIFY(database);
        checkPhonebookLookups(*database);
    }

    void newerFileIsLeftUntouched()
    {
        QVERIFY(QDir().mkpath(QFileInfo(path()).absolutePath()));
        QVERIFY(writeOldFile(path(), 1));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
            db.setDatabaseName(path());
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("UPDATE schema_version SET version = 99")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("newer"));
        const QByteArray before = fileBytes(path());
        const QStringList filesBefore = QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files);

        const auto opening = HistoryDatabase::open(address());
        QCOMPARE(opening.status, HistoryDatabase::Status::Newer);
        QVERIFY(!opening.database);
        QVERIFY2(opening.message.contains(QLatin1String("neueren Tarvo-Version")), qPrintable(opening.message));
        QVERIFY(opening.message.contains(path()));
        QCOMPARE(fileBytes(path()), before);
        QCOMPARE(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files), filesBefore);
    }

    void damagedFileIsMovedAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("Beginn;Ende;Nummer\r\n").repeated(300);
        QByteArray header("SQLite format 3");
        header.append('\0');
        QTest::newRow("header only, rest garbage") << header + QByteArray(8192, '\xa5');
    }
    void damagedFileIsMovedAside()
    {
        QFETCH(QByteArray, content);
        QVERIFY(QDir().mkpath(QFileInfo(path()).absolutePath()));
        QVERIFY(writeFile(path(), content));

        auto opening = HistoryDatabase::open(address());
        QCOMPARE(opening.status, HistoryDatabase::Status::MovedAside);
        QVERIFY(opening.database);
        const QStringList aside = QDir(QFileInfo(path()).absolutePath())
                                      .entryList({QStringLiteral("anrufe.sqlite.defekt-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        const QString movedTo = QFileInfo(path()).absolutePath() + QLatin1Char('/') + aside.first();
        QVERIFY2(opening.message.contains(movedTo), qPrintable(opening.message));
        QCOMPARE(fileBytes(movedTo), content);

        // The new file takes calls.
        SqlCallStore store(std::move(opening.database));
        QString problem;
        QVERIFY2(store.store(sampleCalls(), &problem), qPrintable(problem));
    }

    void folderInPlaceOfTheFileCannotBeOpened()
    {
        QVERIFY(QDir().mkpath(path()));
        const auto opening = HistoryDatabase::open(address());
        QCOMPARE(opening.status, HistoryDatabase::Status::Failed);
        QVERIFY2(opening.message.contains(QStringLiteral("lässt sich nicht öffnen")), qPrintable(opening.message));
        // Nothing moved aside: only a damaged file is.
        QVERIFY(QFileInfo(path()).isDir());
    }

    void settingNamesTheStoreOrSaysWhyNot()
    {
        auto opening = HistoryDatabase::open(path());
        QVERIFY2(opening.status == HistoryDatabase::Status::Opened, qPrintable(opening.message));
        QVERIFY(opening.database);
        QVERIFY(QFileInfo(path()).isFile());

        const QString refused = QStringLiteral("postgresql://tarvo:geheim@localhost/anrufe");
        QString expected;
        QVERIFY(!parseHistoryAddress(refused, &expected));
        opening = HistoryDatabase::open(refused);
        QCOMPARE(opening.status, HistoryDatabase::Status::Failed);
        QVERIFY(!opening.database);
        QCOMPARE(opening.message, expected);
    }

    void sameCallIsStoredOnce()
    {
        const QList<CallRecord> calls = sampleCalls();
        CallRecord again = calls.first();
        again.alias = QStringLiteral("anders");
        again.units = 99;
        {
            SqlCallStore store(openOrFail(address()));
            QString problem;
            QVERIFY2(store.store(calls, &problem), qPrintable(problem));
            // A retry of the whole batch, and one call twice in one batch.
            QVERIFY2(store.store(calls, &problem), qPrintable(problem));
            QVERIFY2(store.store({again, again}, &problem), qPrintable(problem));
        }
        QString problem;
        const auto stored = everything(openOrFail(address()), &problem);
        QVERIFY2(stored, qPrintable(problem));
        QCOMPARE(stored->size(), calls.size());
        // The first one stays as it was.
        QCOMPARE(stored->last().record, calls.first());
    }

    void everyFieldRoundTrips()
    {
        const QList<CallRecord> calls = unusualCalls();
        {
            SqlCallStore store(openOrFail(address()));
            QString problem;
            QVERIFY2(store.store(calls, &problem), qPrintable(problem));
        }
        QString problem;
        const auto stored = everything(openOrFail(address()), &problem);
        QVERIFY2(stored, qPrintable(problem));
        QCOMPARE(stored->size(), calls.size());
        compareUnusualCalls(*stored);
    }

    void callWithoutBeginIsRefusedWithTheBatch()
    {
        CallRecord broken = sampleCalls().first();
        broken.begin = QDateTime();
        SqlCallStore store(openOrFail(address()));
        QString problem;
        QVERIFY(!store.store({sampleCalls().last(), broken}, &problem));
        QVERIFY2(problem.contains(QLatin1String("Beginn")), qPrintable(problem));
        const auto stored = everything(openOrFail(address()), &problem);
        QVERIFY(stored);
        QVERIFY(stored->isEmpty());
    }

    void retentionDeletesOlderCalls_data()
    {
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QStringList>("kept"); // begin of each call kept, newest first
        // Now: 2026-08-01 12:00 +02:00; the calls begin Jan..Jul 2026.
        QTest::newRow("keep everything") << 0 << 0
                                         << QStringList{"2026-07-01", "2026-02-10", "2026-02-10", "2026-02-03",
                                                        "2026-02-02", "2026-01-06", "2026-01-06", "2026-01-05"};
        QTest::newRow("six months") << 6 << 3
                                    << QStringList{"2026-07-01", "2026-02-10", "2026-02-10", "2026-02-03",
                                                   "2026-02-02"};
        QTest::newRow("one month") << 1 << 7 << QStringList{"2026-07-01"};
    }
    void retentionDeletesOlderCalls()
    {
        QFETCH(int, months);
        SqlCallStore store(openOrFail(address()));
        QString problem;
        QVERIFY2(store.store(sampleCalls(), &problem), qPrintable(problem));
        const auto deleted = store.deleteOlderThan(months, at("2026-08-01T12:00:00+02:00"), &problem);
        QVERIFY2(deleted, qPrintable(problem));
        QTEST(static_cast<int>(*deleted), "deleted");
        const auto kept = everything(openOrFail(address()), &problem);
        QVERIFY2(kept, qPrintable(problem));
        QStringList days;
        for (const StoredCall& s : *kept)
            days << s.record.begin.date().toString(Qt::ISODate);
        QTEST(days, "kept");
    }

    void retentionDeletesMoreThanOneSlice()
    {
        // More old calls than one slice of the clean-up deletes.
        QList<CallRecord> old;
        const QDateTime first = at("2020-01-01T00:00:00+01:00");
        for (int i = 0; i < 12000; ++i) {
            CallRecord c = sampleCalls().first();
            c.begin = first.addSecs(60 * i);
            c.end = c.begin.addSecs(c.durationSeconds);
            old << c;
        }
        // Not about the time limit: on a busy machine the sanitizer build
        // takes longer than it to write twelve thousand calls at once.
        SqlCallStore store(openOrFail(address(), kUnhurriedMs));
        QString problem;
        QVERIFY2(store.store(old + sampleCalls(), &problem), qPrintable(problem));
        const auto deleted = store.deleteOlderThan(12, at("2026-08-01T12:00:00+02:00"), &problem);
        QVERIFY2(deleted, qPrintable(problem));
        QCOMPARE(*deleted, qint64(12000));
        CallQueries queries(openOrFail(address()));
        const auto totals = queries.totals(CallFilter(), &problem);
        QVERIFY2(totals, qPrintable(problem));
        QCOMPARE(totals->calls, qint64(sampleCalls().size()));
    }

    void slowQueryIsGivenUp()
    {
        auto database = openOrFail(address(), 300);
        QVERIFY(database);
        const QString endless = QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n"
                                               " WHERE x < 4000000000000) SELECT count(*) FROM n");
        QString problem;
        // Rows read through SQLite's own interface are held to the same limit.
        QVERIFY(!database->selectSqliteRows(endless, {}, [](sqlite3_stmt*) {}, &problem));
        QVERIFY2(problem.contains(QStringLiteral("länger als 0,3 Sekunden")), qPrintable(problem));
        problem.clear();
        QSqlQuery query(database->connection());
        QVERIFY(!database->exec(query, endless, &problem));
        QVERIFY2(problem.contains(QStringLiteral("länger als 0,3 Sekunden")), qPrintable(problem));
        // The next query gets its own time again.
        QVERIFY2(database->exec(query, QStringLiteral("SELECT count(*) FROM calls"), &problem), qPrintable(problem));
        QVERIFY(query.next());
        QVERIFY(database->readAll(query, &problem));
    }

    void writerAndReaderOnTwoThreads()
    {
        // The writer's connection is opened and used in its own thread, as
        // the program's writer does, while the list reads in this one.
        QString writerProblem = QStringLiteral("not run");
        std::atomic<bool> done = false;
        std::thread writer([&] {
            SqlCallStore store(openOrFail(address()));
            writerProblem.clear();
            for (const CallRecord& c : sampleCalls())
                if (!store.store({c}, &writerProblem))
                    break;
            done = true;
        });
        CallQueries queries(openOrFail(address()));
        QString problem;
        qint64 seen = 0;
        const bool allSeen = QTest::qWaitFor(
            [&] {
                const auto totals = queries.totals(CallFilter(), &problem);
                if (totals)
                    seen = totals->calls;
                return done && seen == sampleCalls().size();
            },
            60000);
        writer.join();
        QVERIFY(allSeen);
        QVERIFY2(writerProblem.isEmpty(), qPrintable(writerProblem));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

QTEST_GUILESS_MAIN(TestHistorySqlite)
#include "test_history_sqlite.moc"
