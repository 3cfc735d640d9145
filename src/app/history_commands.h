#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace tarvo {

class SettingsBackend;

// Which history the command line works on: the settings Anrufdatenbank
// (empty for the SQLite file in the data folder) and Standort.
struct HistoryPlace {
    QString address;
    QString site;
};

// The history the settings name; empty, with the reason on err, when the
// settings cannot be read. Values that cannot be read are said and keep
// their defaults, as at start-up.
std::optional<HistoryPlace> historyPlaceFromSettings(SettingsBackend& store, QTextStream& err);

// tarvo --import-log FILE...: reads old call logs into the history as calls
// of this site. A progress line goes to err when it is a terminal; the
// summary to out. 0 all read, 1 some lines or files unreadable, 2 the store
// could not be opened or refused the calls.
int importLogsCommand(const QStringList& files, const HistoryPlace& place, QTextStream& out, QTextStream& err,
                      bool progressOnTerminal);

// tarvo --export-csv FILE|- with its filters; dates as given, both ends
// taken whole.
struct ExportRequest {
    QString target; // a file, or "-" for standard output
    QString from;   // "TT.MM.JJJJ" or "JJJJ-MM-TT"; empty: no limit
    QString until;
    QString terminal; // 21..28; empty: all
    QString site;     // empty: every site
};

// Writes the chosen calls as CSV, newest first, a page at a time. 0 written,
// 1 a wrong filter or the file could not be written, 2 the store could not
// be opened or read.
int exportCsvCommand(const ExportRequest& request, const HistoryPlace& place, QTextStream& err);

// tarvo --bericht MONAT FILE.pdf: the month's cost report of this site as
// PDF. Needs a QGuiApplication (the offscreen platform will do). 0 written,
// 1 no month or the file could not be written, 2 the store could not be
// opened or read.
struct MonthReportRequest {
    QString month;  // "2026-03" or "03.2026"
    QString target; // the PDF file
};
int monthReportCommand(const MonthReportRequest& request, const HistoryPlace& place, QTextStream& err);

// "31.12.2026" or "2026-12-31"; empty for anything else.
std::optional<QDate> commandLineDate(const QString& text);

} // namespace tarvo
