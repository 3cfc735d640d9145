/*
 * Runs the history commands of the command line. historyPlaceFromSettings finds which database and
 * site the settings name. The import, CSV export and month report commands each check their input,
 * open the database through openHistory, and hand it to the store or query type they need. Every
 * problem goes to err, and the return value is the process exit status: 0 for success, 1 for bad
 * input or an unwritable file, 2 for a store that cannot be opened or read.
 */
#include "history_commands.h"

#include "call_queries.h"
#include "cla_registry.h"
#include "cla_teg.h"
#include "settings.h"
#include "settings_backend.h"
#include "settings_store.h"
#include "csv_export.h"
#include "paged_calls.h"
#include "history_database.h"
#include "import_report.h"
#include "log_import.h"
#include "month_report.h"
#include "month_report_pdf.h"
#include "sql_call_store.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <memory>

namespace tarvo {

namespace {

// Number of calls asked for per page when the export reads the history through pagedCalls.
constexpr int kExportPageSize = 2000;

// Opens the store the place names; empty, with the reason said on err.
std::unique_ptr<HistoryDatabase> openHistory(const HistoryPlace& place, QTextStream& err)
{
    // A message that comes with a database is a warning and the command goes on. Without a
    // database it is an error.
    HistoryDatabase::Opening opening = HistoryDatabase::open(place.address);
    if (!opening.message.isEmpty())
        err << (opening.database ? QStringLiteral("Warnung: ") : QStringLiteral("Fehler: ")) << opening.message
            << Qt::endl;
    // Null when the open failed; every caller then returns 2.
    return std::move(opening.database);
}

// Each field that is given is checked. The first bad one is reported and gives nullopt, so the
// command ends with 1 before any store is opened.
std::optional<CallFilter> exportFilter(const ExportRequest& request, QTextStream& err)
{
    CallFilter filter;
    // The helper names the offending option in its message, e.g. --von.
    const auto day = [&err](const QString& text, const char* option) -> std::optional<QDate> {
        const std::optional<QDate> date = commandLineDate(text);
        if (!date)
            err << QStringLiteral("Fehler: %1 „%2“ ist kein Datum (TT.MM.JJJJ oder JJJJ-MM-TT).")
                       .arg(QLatin1String(option), text)
                << Qt::endl;
        return date;
    };
    if (!request.from.isEmpty()) {
        const std::optional<QDate> from = day(request.from, "--von");
        if (!from)
            return std::nullopt;
        // The start day counts from its first moment.
        filter.from = from->startOfDay();
    }
    if (!request.until.isEmpty()) {
        const std::optional<QDate> until = day(request.until, "--bis");
        if (!until)
            return std::nullopt;
        // --bis 31.12.2026 becomes 01.01.2027 00:00.
        filter.until = until->addDays(1).startOfDay(); // the last day whole
    }
    if (!request.terminal.isEmpty()) {
        bool ok = false;
        const int terminal = request.terminal.toInt(&ok);
        // Only 21 to 28 pass; "20", "29" and "abc" are rejected.
        if (!ok || terminal < 21 || terminal > 28) {
            err << QStringLiteral("Fehler: --endgeraet „%1“ ist kein Endgerät (21 bis 28).").arg(request.terminal)
                << Qt::endl;
            return std::nullopt;
        }
        filter.terminal = terminal;
    }
    // The site comes from the request, not from the settings, so an empty --site exports every
    // site.
    filter.site = request.site;
    return filter;
}

} // namespace

std::optional<HistoryPlace> historyPlaceFromSettings(SettingsBackend& store, QTextStream& err)
{
    // Settings that cannot be read at all stop the command; values that fail to load below only
    // warn.
    if (const QString problem = store.readProblem(); !problem.isEmpty()) {
        err << QStringLiteral("Fehler: ") << unreadableSettingsText(store.location(), problem) << Qt::endl;
        return std::nullopt;
    }
    cla_Registry registry(store);
    Settings settings;
    // settings_load fills the terminal configs too; this command does not use them.
    std::array<cla_teg, 8> teg{};
    const SettingsLoadResult loaded = settings_load(registry, settings, teg);
    // Even after a load error the place is returned, with whatever the settings hold.
    if (loaded.error)
        err << QStringLiteral("Fehler: ") << settingsErrorText(*loaded.error) << Qt::endl;
    if (!loaded.problems.isEmpty())
        err << QStringLiteral("Warnung: ") << settingsProblemsText(loaded.problems) << Qt::endl;
    return HistoryPlace{settings.anrufdatenbank, settings.standort};
}

std::optional<QDate> commandLineDate(const QString& text)
{
    // Formats are tried in order on the trimmed text: "01.03.2026" matches the first, "1.3.2026"
    // the second, "2026-03-01" the third.
    for (const char* format : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
        const QDate date = QDate::fromString(text.trimmed(), QLatin1String(format));
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

int importLogsCommand(const QStringList& files, const HistoryPlace& place, QTextStream& out, QTextStream& err,
                      bool progressOnTerminal)
{
    std::unique_ptr<HistoryDatabase> database = openHistory(place, err);
    if (!database)
        return 2;
    SqlCallStore store(std::move(database));
    ImportProgressSink progress;
    if (progressOnTerminal)
        progress = [&err](const ImportProgress& p) { err << '\r' << importProgressLine(p) << Qt::flush; };
    const ImportSummary summary = importCallLogs(files, place.site, store, progress);
    // Ends the progress line, so the summary does not land on top of it.
    if (progressOnTerminal)
        err << Qt::endl;
    out << importSummaryText(summary) << Qt::endl;
    return summary.exitStatus();
}

int exportCsvCommand(const ExportRequest& request, const HistoryPlace& place, QTextStream& err)
{
    // The filter is checked before the database is opened.
    const std::optional<CallFilter> filter = exportFilter(request, err);
    if (!filter)
        return 1;
    std::unique_ptr<HistoryDatabase> database = openHistory(place, err);
    if (!database)
        return 2;
    CallQueries queries(std::move(database));

    QFile file;
    // "-" selects standard output; any other text is a file name.
    const bool toStandardOutput = request.target == QLatin1String("-");
    const bool opened = toStandardOutput ? file.open(stdout, QIODevice::WriteOnly)
                                         : (file.setFileName(request.target), file.open(QIODevice::WriteOnly));
    if (!opened) {
        err << QStringLiteral("Fehler: „%1“ kann nicht geschrieben werden: %2").arg(request.target, file.errorString())
            << Qt::endl;
        return 1;
    }

    QString storeProblem;
    const CallRecordSource source = pagedCalls(queries, *filter, kExportPageSize, &storeProblem);
    QString writeProblem;
    // The export pulls pages from source while it writes. A read failure is left in storeProblem,
    // a write failure in writeProblem.
    const bool written = exportCallsCsv(file, csvFormFor(QLocale::system()), source, &writeProblem);
    // A store problem is checked first, so a read failure gives 2 even if the write failed too.
    if (!storeProblem.isEmpty()) {
        err << QStringLiteral("Fehler: ") << storeProblem << Qt::endl;
        return 2;
    }
    if (!written) {
        err << QStringLiteral("Fehler: „%1“: %2").arg(request.target, writeProblem) << Qt::endl;
        return 1;
    }
    return 0;
}

int monthReportCommand(const MonthReportRequest& request, const HistoryPlace& place, QTextStream& err)
{
    // A month that does not parse gives 1 before the store is opened.
    const std::optional<QDate> month = monthFromText(request.month);
    if (!month) {
        err << QStringLiteral("Fehler: --bericht „%1“ ist kein Monat (JJJJ-MM oder MM.JJJJ).").arg(request.month)
            << Qt::endl;
        return 1;
    }
    std::unique_ptr<HistoryDatabase> database = openHistory(place, err);
    if (!database)
        return 2;
    CallQueries queries(std::move(database));
    // The base filter limits the report to this site; gatherMonthReport adds the month.
    CallFilter base;
    base.site = place.site;
    QString problem;
    const std::optional<MonthReport> report = gatherMonthReport(queries, base, *month, place.site, &problem);
    if (!report) {
        err << QStringLiteral("Fehler: ") << problem << Qt::endl;
        return 2;
    }
    // The system locale and the current time go to the PDF writer along with the report.
    if (!writeMonthReportPdf(*report, QLocale::system(), QDateTime::currentDateTime(), request.target, &problem)) {
        err << QStringLiteral("Fehler: ") << problem << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace tarvo
