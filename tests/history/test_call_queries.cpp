// What the call list asks the history, over eight calls whose answers are
// worked out by hand (history_fixture.h), against each store there is.
#include "call_queries.h"
#include "history_fixture.h"
#include "paged_calls.h"
#include "postgres_cluster.h"
#include "sql_call_store.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

Q_DECLARE_METATYPE(tarvo::CallFilter)
Q_DECLARE_METATYPE(tarvo::CallOrder)

class TestCallQueries : public QObject {
    Q_OBJECT

public:
    explicit TestCallQueries(HistoryAddress address) : m_address(std::move(address)) {}
    // Against a server of the test's own, started in initTestCase.
    explicit TestCallQueries(PostgresCluster* cluster) : m_cluster(cluster) {}

private:
    PostgresCluster* m_cluster = nullptr;
    HistoryAddress m_address;
    std::unique_ptr<CallQueries> m_queries;
    QString m_problem;

private slots:
    void initTestCase()
    {
        if (!m_cluster)
            return;
        if (!PostgresCluster::available())
            QSKIP("The PostgreSQL server is not installed (scripts/install-deps.sh test installs it).");
        QString problem;
        QVERIFY2(m_cluster->start(&problem), qPrintable(problem));
        const auto address = parseHistoryAddress(m_cluster->address(), &problem);
        QVERIFY2(address, qPrintable(problem));
        m_address = *address;
    }
    void cleanupTestCase()
    {
        if (m_cluster)
            m_cluster->stop();
    }

    void init()
    {
        auto database = openOrFail(m_address);
        QVERIFY(database);
        QSqlQuery clear(database->connection());
        QVERIFY(database->exec(clear, QStringLiteral("DELETE FROM calls"), &m_problem));
        clear = QSqlQuery();
        SqlCallStore store(std::move(database));
        QVERIFY2(store.store(sampleCalls(), &m_problem), qPrintable(m_problem));
        m_queries = std::make_unique<CallQueries>(openOrFail(m_address));
    }
    void cleanup() { m_queries.reset(); }

    void totals_data()
    {
        QTest::addColumn<CallFilter>("filter");
        QTest::addColumn<CallTotals>("expected");
        auto totals = [](qint64 calls, qint64 seconds, qint64 units, qint64 costRaw) {
            return CallTotals{calls, seconds, units, Currency::fromRaw(costRaw)};
        };
        // The missed call's 20 s of ringing are no talk time.
        QTest::newRow("all") << filter() << totals(8, 1245, 19, 23700);
        QTest::newRow("terminal 21") << filter(21) << totals(4, 870, 16, 19200);
        QTest::newRow("one site") << site("Zentrale") << totals(7, 1155, 17, 21300);
        QTest::newRow("February") << february() << totals(4, 720, 12, 14400);
        CallFilter missed;
        missed.kind = CallKind::Missed;
        QTest::newRow("missed") << missed << totals(1, 0, 0, 0);
        CallFilter outgoingAtBranch = site("Filiale");
        outgoingAtBranch.kind = CallKind::Outgoing;
        QTest::newRow("outgoing at the branch") << outgoingAtBranch << totals(1, 90, 2, 2400);
        // From is inclusive, until exclusive.
        CallFilter range;
        range.from = at("2026-02-10T09:05:00+01:00");
        range.until = at("2026-07-01T23:59:59+02:00");
        QTest::newRow("range edges") << range << totals(2, 690, 12, 14400);
        QTest::newRow("text in number") << filter(std::nullopt, QStringLiteral("0301")) << totals(3, 780, 14, 16800);
        QTest::newRow("text in alias, other case") << filter(std::nullopt, QStringLiteral("LAGER"))
                                                   << totals(2, 300, 0, 0);
        // % and _ are the user's characters, no wildcards.
        QTest::newRow("underscore") << filter(std::nullopt, QStringLiteral("_")) << totals(1, 45, 3, 4500);
        QTest::newRow("percent") << filter(std::nullopt, QStringLiteral("%")) << totals(0, 0, 0, 0);
        CallFilter all = february();
        all.terminal = 21;
        all.site = QStringLiteral("Zentrale");
        all.text = QStringLiteral("0301");
        QTest::newRow("terminal, month, site and text") << all << totals(1, 600, 10, 12000);
        // A name from the phone book: the numbers of its entries, by their endings.
        CallFilter byName = filter(std::nullopt, QStringLiteral("Müller"));
        byName.numberEndings = {QStringLiteral("89555"), QStringLiteral("40777")};
        QTest::newRow("name by number endings") << byName << totals(3, 390, 2, 2400);
        CallFilter endingInside = filter(std::nullopt, QStringLiteral("Meier"));
        endingInside.numberEndings = {QStringLiteral("0301")};
        QTest::newRow("ending, not a part") << endingInside << totals(0, 0, 0, 0);
    }
    void totals()
    {
        QFETCH(CallFilter, filter);
        const auto totals = m_queries->totals(filter, &m_problem);
        QVERIFY2(totals, qPrintable(m_problem));
        QTEST(*totals, "expected");
    }

    void pagesFollowNewestFirst_data()
    {
        QTest::addColumn<CallFilter>("filter");
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("order"); // indexes into sampleCalls()
        // Calls 5 and 6 begin at the same second: the later stored comes first,
        // also where a page ends between them.
        QTest::newRow("pages of 2") << filter() << 2 << QList<int>{7, 6, 5, 4, 3, 2, 1, 0};
        QTest::newRow("pages of 3") << filter() << 3 << QList<int>{7, 6, 5, 4, 3, 2, 1, 0};
        QTest::newRow("one page") << filter() << 100 << QList<int>{7, 6, 5, 4, 3, 2, 1, 0};
        QTest::newRow("terminal 21 by 1") << filter(21) << 1 << QList<int>{6, 5, 1, 0};
        QTest::newRow("February by 3") << february() << 3 << QList<int>{6, 5, 4, 3};
        QTest::newRow("nothing") << filter(25) << 2 << QList<int>{};
    }
    void pagesFollowNewestFirst()
    {
        QFETCH(CallFilter, filter);
        QFETCH(int, size);
        QFETCH(QList<int>, order);
        const QList<CallRecord> calls = sampleCalls();
        QList<int> seen;
        std::optional<PageKey> after;
        for (int pages = 0;; ++pages) {
            QVERIFY(pages <= 10);
            const auto page = m_queries->page(filter, after, size, &m_problem);
            QVERIFY2(page, qPrintable(m_problem));
            QVERIFY(page->size() <= size);
            if (page->isEmpty())
                break;
            for (const StoredCall& s : *page)
                seen << static_cast<int>(calls.indexOf(s.record));
            after = page->last().key();
        }
        QCOMPARE(seen, order);

        // The export's source walks the same pages, the last short or empty.
        QList<int> streamed;
        const CallRecordSource source = pagedCalls(*m_queries, filter, size, &m_problem);
        for (CallRecord record; source(&record);)
            streamed << static_cast<int>(calls.indexOf(record));
        QVERIFY2(m_problem.isEmpty(), qPrintable(m_problem));
        QCOMPARE(streamed, order);
    }

    void pagesFollowAnyOrder_data()
    {
        QTest::addColumn<CallOrder>("order");
        QTest::addColumn<QList<int>>("sequence"); // indexes into sampleCalls()
        using C = CallSortColumn;
        // Equal values follow the order of storing, in the same direction.
        QTest::newRow("begin, oldest first") << CallOrder{C::Begin, false} << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("duration") << CallOrder{C::Duration, false} << QList<int>{3, 4, 7, 1, 6, 0, 2, 5};
        QTest::newRow("terminal") << CallOrder{C::Terminal, false} << QList<int>{0, 1, 5, 6, 2, 3, 4, 7};
        QTest::newRow("terminal, descending") << CallOrder{C::Terminal, true} << QList<int>{7, 4, 3, 2, 6, 5, 1, 0};
        QTest::newRow("kind") << CallOrder{C::Kind, false} << QList<int>{0, 1, 5, 6, 7, 2, 4, 3};
        QTest::newRow("number") << CallOrder{C::Number, false} << QList<int>{4, 0, 1, 5, 6, 7, 2, 3};
        QTest::newRow("units, descending") << CallOrder{C::Units, true} << QList<int>{5, 7, 0, 6, 1, 4, 3, 2};
        QTest::newRow("cost") << CallOrder{C::Cost, false} << QList<int>{2, 3, 4, 1, 6, 0, 7, 5};
        QTest::newRow("cost, descending") << CallOrder{C::Cost, true} << QList<int>{5, 7, 0, 6, 1, 4, 3, 2};
        QTest::newRow("site") << CallOrder{C::Site, false} << QList<int>{6, 0, 1, 2, 3, 4, 5, 7};
    }
    void pagesFollowAnyOrder()
    {
        QFETCH(CallOrder, order);
        QFETCH(QList<int>, sequence);
        const QList<CallRecord> calls = sampleCalls();
        // Pages of 1, 2 and 3 end inside every run of equal values somewhere.
        for (int size : {1, 2, 3, 100}) {
            QList<int> seen;
            std::optional<PageKey> after;
            for (int pages = 0;; ++pages) {
                QVERIFY(pages <= 10);
                const auto page = m_queries->page(CallFilter{}, order, after, size, &m_problem);
                QVERIFY2(page, qPrintable(m_problem));
                QVERIFY(page->size() <= size);
                if (page->isEmpty())
                    break;
                for (const StoredCall& s : *page)
                    seen << static_cast<int>(calls.indexOf(s.record));
                after = page->last().key(order);
            }
            QCOMPARE(seen, sequence);
        }
        // With a filter: terminal 21's calls only, in the same order.
        CallFilter terminal21 = filter(21);
        const auto page = m_queries->page(terminal21, order, std::nullopt, 100, &m_problem);
        QVERIFY2(page, qPrintable(m_problem));
        QList<int> filtered;
        for (const StoredCall& s : *page)
            filtered << static_cast<int>(calls.indexOf(s.record));
        QList<int> expected;
        for (int i : sequence)
            if (calls[i].terminal == 21)
                expected << i;
        QCOMPARE(filtered, expected);
    }

    void callsStoredLater()
    {
        const QList<CallRecord> calls = sampleCalls();
        const auto all = m_queries->page(CallFilter{}, CallOrder{CallSortColumn::Begin, false}, std::nullopt, 100,
                                         &m_problem);
        QVERIFY2(all && all->size() == calls.size(), qPrintable(m_problem));
        const qint64 fifthId = all->at(4).id; // calls are stored in list order: the fifth stored
        qint64 newest = 0;
        const auto later = m_queries->storedAfter(CallFilter{}, fifthId, 100, &newest, &m_problem);
        QVERIFY2(later, qPrintable(m_problem));
        QList<int> seen;
        for (const StoredCall& s : *later)
            seen << static_cast<int>(calls.indexOf(s.record));
        QCOMPARE(seen, (QList<int>{7, 6, 5}));
        QCOMPARE(newest, all->last().id);
        QCOMPARE(m_queries->newestId(&m_problem), std::optional<qint64>(newest));

        // The filter applies; the newest id is the store's, whatever it lets through.
        qint64 newestOf25 = 0;
        const auto none = m_queries->storedAfter(filter(25), fifthId, 100, &newestOf25, &m_problem);
        QVERIFY2(none, qPrintable(m_problem));
        QVERIFY(none->isEmpty());
        QCOMPARE(newestOf25, newest);
        const auto limited = m_queries->storedAfter(filter(21), fifthId, 1, nullptr, &m_problem);
        QVERIFY2(limited && limited->size() == 1, qPrintable(m_problem));
        QCOMPARE(limited->first().record, calls[6]);

        QCOMPARE(m_queries->sites(&m_problem), std::optional<QStringList>({"Filiale", "Zentrale"}));
    }

    void byTerminalAndMonth_data()
    {
        QTest::addColumn<CallFilter>("filter");
        QTest::addColumn<QList<TerminalMonth>>("expected");
        auto row = [](int month, int terminal, qint64 calls, qint64 costRaw) {
            return TerminalMonth{2026, month, terminal, calls, Currency::fromRaw(costRaw)};
        };
        // The July call began 23:59:59 local time, 21:59:59 UTC: still July
        // either way, but its hour below is the local one.
        QTest::newRow("all") << filter()
                             << QList<TerminalMonth>{row(1, 21, 2, 4800), row(1, 22, 1, 0), row(2, 21, 2, 14400),
                                                     row(2, 22, 1, 0), row(2, 23, 1, 0), row(7, 24, 1, 4500)};
        QTest::newRow("branch") << site("Filiale") << QList<TerminalMonth>{row(2, 21, 1, 2400)};
        QTest::newRow("none") << filter(26) << QList<TerminalMonth>{};
    }
    void byTerminalAndMonth()
    {
        QFETCH(CallFilter, filter);
        const auto rows = m_queries->byTerminalAndMonth(filter, &m_problem);
        QVERIFY2(rows, qPrintable(m_problem));
        QTEST(*rows, "expected");
    }

    void byHourAndWeekday()
    {
        const auto hours = m_queries->byHourOfDay(filter(), &m_problem);
        QVERIFY2(hours, qPrintable(m_problem));
        std::array<qint64, 24> expectedHours{};
        expectedHours[9] = 4;
        expectedHours[10] = 1;
        expectedHours[14] = 1;
        expectedHours[18] = 1;
        expectedHours[23] = 1; // local, not 21 (UTC)
        QCOMPARE(*hours, expectedHours);

        const auto days = m_queries->byWeekday(filter(), &m_problem);
        QVERIFY2(days, qPrintable(m_problem));
        QCOMPARE(*days, (std::array<qint64, 7>{2, 5, 1, 0, 0, 0, 0}));

        const auto terminal22 = m_queries->byWeekday(filter(22), &m_problem);
        QVERIFY2(terminal22, qPrintable(m_problem));
        QCOMPARE(*terminal22, (std::array<qint64, 7>{1, 1, 0, 0, 0, 0, 0}));
        // All three in one pass: each call in its day and hour, and the
        // totals as totals() gives them.
        const auto pattern = m_queries->pattern(filter(), &m_problem);
        QVERIFY2(pattern, qPrintable(m_problem));
        std::array<std::array<qint64, 24>, 7> expected{};
        expected[0][9] = 1;
        expected[0][18] = 1;
        expected[1][9] = 3; // one call in January, two at the same second in February
        expected[1][10] = 1;
        expected[1][14] = 1;
        expected[2][23] = 1;
        QCOMPARE(pattern->calls, expected);
        QCOMPARE(pattern->totals, (CallTotals{8, 1245, 19, Currency::fromRaw(23700)}));
        const auto terminal22Pattern = m_queries->pattern(filter(22), &m_problem);
        QVERIFY2(terminal22Pattern, qPrintable(m_problem));
        std::array<std::array<qint64, 24>, 7> expected22{};
        expected22[0][18] = 1;
        expected22[1][14] = 1;
        QCOMPARE(terminal22Pattern->calls, expected22);
        // The missed call rang for 20 s: no talk time.
        QCOMPARE(terminal22Pattern->totals, (CallTotals{2, 300, 0, Currency()}));
    }

    void frequentNumbers_data()
    {
        QTest::addColumn<CallFilter>("filter");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<NumberCount>>("expected");
        using N = NumberCount;
        QTest::newRow("top two") << filter() << 2 << QList<N>{{"0301234567", 3}, {"089555", 2}};
        // Ties by number; the internal call without a number is no entry.
        QTest::newRow("all") << filter() << 10
                             << QList<N>{{"0301234567", 3}, {"089555", 2}, {"040777", 1}, {"0711999", 1}};
        QTest::newRow("terminal 22") << filter(22) << 10 << QList<N>{{"089555", 2}};
    }
    void frequentNumbers()
    {
        QFETCH(CallFilter, filter);
        QFETCH(int, count);
        const auto numbers = m_queries->frequentNumbers(filter, count, &m_problem);
        QVERIFY2(numbers, qPrintable(m_problem));
        QTEST(*numbers, "expected");
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    TestCallQueries sqlite(HistoryAddress::sqliteFile(dir.filePath(QStringLiteral("anrufe.sqlite"))));
    PostgresCluster cluster;
    TestCallQueries postgres(&cluster);
    const int sqliteFailures = QTest::qExec(&sqlite, argc, argv);
    return sqliteFailures + QTest::qExec(&postgres, argc, argv);
}

#include "test_call_queries.moc"
