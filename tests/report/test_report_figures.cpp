// The reports' figures over the eight calls of history_fixture.h, worked
// out by hand, against each store: the month report per terminal, and the
// loader that asks on a thread of its own and keeps only the latest answer.
// Also the month and money texts the report reads and writes.
#include "history_fixture.h"
#include "money_text.h"
#include "month_report.h"
#include "postgres_cluster.h"
#include "report_loader.h"
#include "sql_call_store.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

Q_DECLARE_METATYPE(tarvo::CallFilter)

namespace {

CallTotals totals(qint64 calls, qint64 seconds, qint64 units, qint64 costRaw)
{
    return CallTotals{calls, seconds, units, Currency::fromRaw(costRaw)};
}

// The eight terminals' figures, those not given without calls.
QList<TerminalFigures> terminals(const std::map<int, CallTotals>& given)
{
    QList<TerminalFigures> all;
    for (int terminal = 21; terminal <= 28; ++terminal) {
        const auto found = given.find(terminal);
        all.append(TerminalFigures{terminal, found == given.end() ? CallTotals{} : found->second});
    }
    return all;
}

} // namespace

class TestReportFigures : public QObject {
    Q_OBJECT

public:
    explicit TestReportFigures(HistoryAddress address) : m_address(std::move(address)) {}
    explicit TestReportFigures(PostgresCluster* cluster) : m_cluster(cluster) {}

private:
    PostgresCluster* m_cluster = nullptr;
    HistoryAddress m_address;
    QString m_setting; // the address as the setting Anrufdatenbank writes it
    QString m_problem;

private slots:
    void initTestCase()
    {
        if (m_cluster) {
            if (!PostgresCluster::available())
                QSKIP("The PostgreSQL server is not installed (scripts/install-deps.sh test installs it).");
            QString problem;
            QVERIFY2(m_cluster->start(&problem), qPrintable(problem));
            m_setting = m_cluster->address();
            const auto address = parseHistoryAddress(m_setting, &problem);
            QVERIFY2(address, qPrintable(problem));
            m_address = *address;
        } else {
            m_setting = m_address.filePath;
        }
        auto database = openOrFail(m_address);
        QVERIFY(database);
        QSqlQuery clear(database->connection());
        QVERIFY(database->exec(clear, QStringLiteral("DELETE FROM calls"), &m_problem));
        clear = QSqlQuery();
        SqlCallStore store(std::move(database));
        QVERIFY2(store.store(sampleCalls(), &m_problem), qPrintable(m_problem));
    }
    void cleanupTestCase()
    {
        if (m_cluster)
            m_cluster->stop();
    }

    void monthReport_data()
    {
        QTest::addColumn<CallFilter>("base");
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QList<TerminalFigures>>("expected");
        QTest::addColumn<CallTotals>("sum");
        const CallFilter zentrale = site("Zentrale");
        // The missed call counts, without talk time; the branch's call at the
        // same second is not the head office's.
        QTest::newRow("February, one site")
            << zentrale << QDate(2026, 2, 1)
            << terminals({{21, totals(1, 600, 10, 12000)}, {22, totals(1, 0, 0, 0)}, {23, totals(1, 30, 0, 0)}})
            << totals(3, 630, 10, 12000);
        QTest::newRow("February, every site")
            << CallFilter{} << QDate(2026, 2, 17)
            << terminals({{21, totals(2, 690, 12, 14400)}, {22, totals(1, 0, 0, 0)}, {23, totals(1, 30, 0, 0)}})
            << totals(4, 720, 12, 14400);
        QTest::newRow("January")
            << zentrale << QDate(2026, 1, 1)
            << terminals({{21, totals(2, 180, 4, 4800)}, {22, totals(1, 300, 0, 0)}}) << totals(3, 480, 4, 4800);
        // The last second of the month's first day still counts.
        QTest::newRow("July") << zentrale << QDate(2026, 7, 31) << terminals({{24, totals(1, 45, 3, 4500)}})
                              << totals(1, 45, 3, 4500);
        CallFilter terminal22 = zentrale;
        terminal22.terminal = 22;
        QTest::newRow("filtered to one terminal")
            << terminal22 << QDate(2026, 1, 1) << terminals({{22, totals(1, 300, 0, 0)}}) << totals(1, 300, 0, 0);
        QTest::newRow("a month without calls") << zentrale << QDate(2026, 3, 1) << terminals({}) << CallTotals{};
    }
    void monthReport()
    {
        QFETCH(CallFilter, base);
        QFETCH(QDate, month);
        CallQueries queries(openOrFail(m_address));
        const auto report = gatherMonthReport(queries, base, month, QStringLiteral("Zentrale"), &m_problem);
        QVERIFY2(report, qPrintable(m_problem));
        QCOMPARE(report->month, QDate(month.year(), month.month(), 1));
        QCOMPARE(report->site, QStringLiteral("Zentrale"));
        QTEST(report->terminals, "expected");
        QTEST(report->totals, "sum");
    }

    // The window's figures come from a thread of their own; of two requests
    // made one after the other only the second is answered.
    void loaderAnswersTheLatestRequest()
    {
        ReportLoader loader(m_setting);
        QSignalSpy loaded(&loader, &ReportLoader::loaded);
        QSignalSpy failed(&loader, &ReportLoader::failed);
        loader.load(CallFilter{});
        loader.load(filter(22));
        QVERIFY(loaded.wait(30000));
        QCOMPARE(failed.count(), 0);
        // A month report asked for meanwhile is no figures answer.
        loader.loadMonth(CallFilter{}, QDate(2026, 2, 1), QString());
        QSignalSpy month(&loader, &ReportLoader::monthLoaded);
        QVERIFY(month.wait(30000));
        QCOMPARE(loaded.count(), 1);
        const auto data = loaded.first().first().value<ReportData>();
        QCOMPARE(data.totals, totals(2, 300, 0, 0));
        QCOMPARE(data.weekdays, (std::array<qint64, 7>{1, 1, 0, 0, 0, 0, 0}));
        QCOMPARE(data.numbers, (QList<NumberCount>{{"089555", 2}}));
        QCOMPARE(data.months, (QList<TerminalMonth>{{2026, 1, 22, 1, {}}, {2026, 2, 22, 1, {}}}));
        // The filter's choice of sites offers them all, not just the filter's.
        QCOMPARE(data.sites, (QStringList{"Filiale", "Zentrale"}));
        QCOMPARE(month.first().first().value<MonthReport>().totals, totals(4, 720, 12, 14400));
    }
};

// What needs no store: the texts the report reads and writes.
class TestReportTexts : public QObject {
    Q_OBJECT

private slots:
    void monthFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("month"); // invalid: refused
        QTest::newRow("ISO") << "2026-03" << QDate(2026, 3, 1);
        QTest::newRow("German") << "03.2026" << QDate(2026, 3, 1);
        QTest::newRow("German, one digit") << "3.2026" << QDate(2026, 3, 1);
        QTest::newRow("December") << " 2026-12 " << QDate(2026, 12, 1);
        QTest::newRow("month 13") << "2026-13" << QDate();
        QTest::newRow("month 0") << "00.2026" << QDate();
        QTest::newRow("a day") << "2026-03-01" << QDate();
        QTest::newRow("a name") << "März 2026" << QDate();
        QTest::newRow("nothing") << "" << QDate();
    }
    void monthFromText()
    {
        QFETCH(QString, text);
        QFETCH(QDate, month);
        QCOMPARE(tarvo::monthFromText(text).value_or(QDate()), month);
    }

    void moneyText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<QString>("text");
        // The amount and its sign stay together: no break before "€".
        QTest::newRow("German") << "de_DE" << qint64(12345000) << QStringLiteral("1.234,50\u00A0€");
        QTest::newRow("German, cents") << "de_DE" << qint64(1200) << QStringLiteral("0,12\u00A0€");
        // Rounded to cents as the program shows money everywhere.
        QTest::newRow("German, negative") << "de_DE" << qint64(-12345) << QStringLiteral("-1,23\u00A0€");
        QTest::newRow("US") << "en_US" << qint64(12345000) << QStringLiteral("€1,234.50");
        QTest::newRow("millions, exactly") << "de_DE" << qint64(1234567890123) << QStringLiteral("123.456.789,01\u00A0€");
    }
    void moneyText()
    {
        QFETCH(QString, locale);
        QFETCH(qint64, raw);
        QFETCH(QString, text);
        QCOMPARE(tarvo::moneyText(Currency::fromRaw(raw), QLocale(locale)), text);
    }

    void titleNamesMonthAndSite()
    {
        MonthReport report;
        report.month = QDate(2026, 3, 1);
        report.site = QStringLiteral("Zentrale");
        QCOMPARE(monthReportTitle(report), QStringLiteral("Kostenbericht März 2026 – Zentrale"));
        report.site.clear();
        QCOMPARE(monthReportTitle(report), QStringLiteral("Kostenbericht März 2026"));
    }

    void storeThatCannotBeOpenedIsSaid()
    {
        ReportLoader loader(QStringLiteral("postgresql://tarvo:geheim@localhost/tarvo"));
        QSignalSpy failed(&loader, &ReportLoader::failed);
        loader.load(CallFilter{});
        QVERIFY(failed.wait(30000));
        QVERIFY2(failed.first().first().toString().contains(QStringLiteral("Passwort")),
                 qPrintable(failed.first().first().toString()));
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    TestReportTexts texts;
    TestReportFigures sqlite(HistoryAddress::sqliteFile(dir.filePath(QStringLiteral("anrufe.sqlite"))));
    PostgresCluster cluster;
    TestReportFigures postgres(&cluster);
    int failures = QTest::qExec(&texts, argc, argv);
    failures += QTest::qExec(&sqlite, argc, argv);
    return failures + QTest::qExec(&postgres, argc, argv);
}

#include "test_report_figures.moc"
