// Prints how fast the call history stores calls, answers the call list
// and its reports with many calls stored, makes a month's cost report as
// PDF, imports old call logs and exports CSV, and what the phone book's
// import and names cost: a SQLite
// file, and beside it a PostgreSQL server of its own when the server is
// installed.
//   bench_history [CALLS]          (default 1000000)
#include "call_queries.h"
#include "csv_export.h"
#include "history_calls.h"
#include "history_live.h"
#include "history_phonebook.h"
#include "paged_calls.h"
#include "log_import.h"
#include "month_report_pdf.h"
#include "report_data.h"
#include "postgres_cluster.h"
#include "resident_memory.h"
#include "sql_call_store.h"

#include <QGuiApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tarvo;

namespace {

// Runs per query in timed.
constexpr int kRuns = 5;

// Lines a minute apart, so the log covers about 69 days from the start of 2020.
constexpr int kImportLines = 100000;

// A call log of German lines as the monitor writes them, a minute apart.
bool writeCallLog(const QString& path, int lines)
{
    // Returns false only when the file cannot be opened for writing.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QDateTime start = QDateTime::fromString(QStringLiteral("2020-01-01T08:00:00"), Qt::ISODate);
    for (int i = 0; i < lines; ++i) {
        const QDateTime begin = start.addSecs(60LL * i);
        // For i = 61, the line has begin 01.01.2020 09:01:00, terminal 26, duration 00:01:02, cost
        // 00,61 and number 030123461. The last part of the number is not padded, so numbers run
        // from 8 to 10 digits.
        const QString line = begin.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
            + QStringLiteral(" %1: ").arg(21 + i % 8) + QStringLiteral("Büro").leftJustified(15)
            + QStringLiteral(" 00:%1:%2 Out 00,%3 0301234%4\r\n")
                  .arg(i % 60, 2, 10, QLatin1Char('0'))
                  .arg(i % 59, 2, 10, QLatin1Char('0'))
                  .arg(i % 100, 2, 10, QLatin1Char('0'))
                  .arg(i % 1000);
        // Written as UTF-8 with CRLF line ends, so "Büro" takes five bytes.
        file.write(line.toUtf8());
    }
    return true;
}

// Best and first of a few runs, in milliseconds.
QString timed(const std::function<bool()>& query)
{
    // Stops at the first failing run and gives "failed" with no time.
    std::vector<double> ms;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!query())
            return QStringLiteral("failed");
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double first = ms.front();
    // The first run is saved before the sort puts the fastest one in front. For runs of 40, 12,
    // 11, 13 and 12 ms, it gives "11.0 ms (first 40.0 ms)".
    std::sort(ms.begin(), ms.end());
    return QStringLiteral("%1 ms (first %2 ms)").arg(ms.front(), 0, 'f', 1).arg(first, 0, 'f', 1);
}

bool measure(const QString& name, const HistoryAddress& address, qint64 total)
{
    std::printf("== %s, %lld calls\n", qPrintable(name), static_cast<long long>(total));
    QString problem;
    // Only the storing is timed, not making up the calls.
    const qint64 storingMs = bench::storeMadeUpCalls(address, total, &problem);
    if (storingMs < 0) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return false;
    }
    std::printf("storing in batches of 1000: %.1f s (%.0f calls/s)\n", storingMs / 1000.0,
                total * 1000.0 / std::max<qint64>(1, storingMs));
    // A connection of its own for the queries, separate from the one the storing used.
    CallQueries queries(HistoryDatabase::open(address).database);
    const auto report = [&](const char* what, const std::function<bool()>& query) {
        std::printf("%-44s %s\n", what, qPrintable(timed(query)));
        if (!problem.isEmpty())
            std::printf("   %s\n", qPrintable(problem));
    };
    constexpr int kPage = 50;
    // std::nullopt asks for the first page, which the label gives as newest first.
    report("first page of 50, newest first", [&] { return bool(queries.page(CallFilter(), std::nullopt, kPage, &problem)); });

    // Page 500: the key of page 499's last call, then the page after it.
    std::optional<PageKey> key;
    // Walks pages 1 to 499, keeping the key of each page's last call. When a page fails or is
    // empty, the walk stops early. With 1000 calls, page 21 is empty, so "page 500" then reads the
    // page after page 20.
    for (int page = 1; page < 500; ++page) {
        const auto calls = queries.page(CallFilter(), key, kPage, &problem);
        if (!calls || calls->isEmpty())
            break;
        key = calls->last().key();
    }
    report("page 500 of 50", [&] { return bool(queries.page(CallFilter(), key, kPage, &problem)); });

    CallFilter narrow;
    narrow.terminal = 23;
    // The range runs from the first to the first of the next month. The end carries +02:00 because
    // summer time starts within March.
    narrow.from = QDateTime::fromString(QStringLiteral("2026-03-01T00:00:00+01:00"), Qt::ISODate);
    narrow.until = QDateTime::fromString(QStringLiteral("2026-04-01T00:00:00+02:00"), Qt::ISODate);
    narrow.text = QStringLiteral("3000");
    report("terminal + month + text, first page", [&] { return bool(queries.page(narrow, std::nullopt, kPage, &problem)); });
    report("terminal + month + text, totals", [&] { return bool(queries.totals(narrow, &problem)); });
    report("totals of everything", [&] { return bool(queries.totals(CallFilter(), &problem)); });
    report("cost by terminal and month, everything", [&] { return bool(queries.byTerminalAndMonth(CallFilter(), &problem)); });
    report("calls by hour of day, everything", [&] { return bool(queries.byHourOfDay(CallFilter(), &problem)); });
    report("calls by weekday, everything", [&] { return bool(queries.byWeekday(CallFilter(), &problem)); });
    report("20 most frequent numbers, everything", [&] { return bool(queries.frequentNumbers(CallFilter(), 20, &problem)); });
    // What the Auswertung window asks for at once (goal: under 1 s).
    report("Auswertung's figures, everything", [&] { return bool(gatherReportData(queries, CallFilter(), &problem)); });

    // Holds the PDF, the log and the CSV, and is removed when measure returns.
    QTemporaryDir files;
    // A month of the site's calls, gathered and painted (goal: under 2 s).
    report("month report as PDF, March 2026", [&] {
        CallFilter site;
        site.site = QStringLiteral("Zentrale");
        const auto month = gatherMonthReport(queries, site, QDate(2026, 3, 1), site.site, &problem);
        return month
            && writeMonthReportPdf(*month, QLocale(QLocale::German, QLocale::Germany), QDateTime::currentDateTime(),
                                   files.filePath(QStringLiteral("bericht.pdf")), &problem)
            && month->totals.calls > 0;
    });

    const QString log = files.filePath(QStringLiteral("anrufe.log"));
    if (!writeCallLog(log, kImportLines))
        return false;
    {
        // Reading and parsing alone, to tell them from the store's share.
        struct DiscardingStore : CallStore {
            bool store(const QList<CallRecord>&, QString*) override { return true; }
        } discarding;
        QElapsedTimer timer;
        timer.start();
        importCallLogs({log}, QStringLiteral("Import"), discarding);
        std::printf("reading %d call-log lines without storing them: %.2f s\n", kImportLines, timer.elapsed() / 1000.0);
    }
    {
        // The imported calls are added to the same history under the site "Import", so the CSV
        // export below writes them as well as the made-up calls.
        SqlCallStore store(HistoryDatabase::open(address).database);
        QElapsedTimer timer;
        timer.start();
        const ImportSummary summary = importCallLogs({log}, QStringLiteral("Import"), store);
        std::printf("import of %d call-log lines: %.2f s (%lld calls, %lld unreadable)\n", kImportLines,
                    timer.elapsed() / 1000.0, static_cast<long long>(summary.calls),
                    static_cast<long long>(summary.unreadable));
    }
    {
        QFile csv(files.filePath(QStringLiteral("anrufe.csv")));
        if (!csv.open(QIODevice::WriteOnly))
            return false;
        // The source is made before the first memory reading. Pages of 2000 calls.
        const CallRecordSource source = pagedCalls(queries, CallFilter(), 2000, &problem);
        const auto [residentBefore, peakBefore] = bench::residentKb();
        QElapsedTimer timer;
        timer.start();
        QString writeProblem;
        // The export's problem is kept apart from the shared one, so it is not printed under later
        // reports.
        const bool written = exportCallsCsv(csv, CsvForm::German, source, &writeProblem);
        const auto [residentAfter, peakAfter] = bench::residentKb();
        // The file's size in bytes divided by 1e6, so the figure is in decimal megabytes.
        std::printf("CSV export of every call: %.2f s, %.0f MB, resident memory %ld kB before, %ld kB after, "
                    "peak grew by %ld kB%s\n",
                    timer.elapsed() / 1000.0, csv.size() / 1e6, residentBefore, residentAfter, peakAfter - peakBefore,
                    written ? "" : " (failed)");
    }
    // Whatever the query reports printed, measure's result from here on is the phone book
    // measurement's.
    return measurePhonebook(address);
}

} // namespace

int main(int argc, char* argv[])
{
    // The PDF is painted with QtGui, which needs a platform but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QGuiApplication, so the PDF can be painted without widgets.
    QGuiApplication app(argc, argv);
    // A count that is not a number gives 0, which is rejected just below.
    const qint64 total = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1000000;
    if (total <= 0) {
        std::fprintf(stderr, "usage: bench_history [CALLS]\n");
        return 2;
    }
    // The SQLite file lives in a temporary folder removed at exit, so unlike bench_call_list
    // nothing is reused.
    QTemporaryDir dir;
    const QString sqliteFile = dir.filePath(QStringLiteral("anrufe.sqlite"));
    bool ok = measure(QStringLiteral("SQLite"), HistoryAddress::sqliteFile(sqliteFile), total);
    // The live measurement comes first in the &&, so it runs even when measure failed.
    ok = measureLiveHistory(sqliteFile) && ok;

    // Without a PostgreSQL server, the exit code rests on the SQLite runs alone.
    if (!tarvo::test::PostgresCluster::available()) {
        std::printf("== PostgreSQL: not installed, left out\n");
        return ok ? 0 : 1;
    }
    tarvo::test::PostgresCluster cluster;
    QString problem;
    if (!cluster.start(&problem)) {
        std::fprintf(stderr, "PostgreSQL: %s\n", qPrintable(problem));
        return 1;
    }
    QString ignored;
    // The same measurements against the started cluster, whose address is given once parsed and
    // once as text.
    ok = measure(QStringLiteral("PostgreSQL"), *parseHistoryAddress(cluster.address(), &ignored), total) && ok;
    ok = measureLiveHistory(cluster.address()) && ok;
    return ok ? 0 : 1;
}
