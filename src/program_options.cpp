/*
 * Parses the command line into ProgramOptions with Qt's parser, then checks which options may be
 * combined before filling in the result. All options are declared first, including the window
 * system's own options, which are hidden from help. parse() is used rather than process(), so
 * errors go through refuse in the program's own wording and return nothing. Only help and version
 * are left to process(), which prints and ends the process. Positional words are accepted only
 * after --import-log (one or more) and --bericht (exactly one), and the export filters, --rolle
 * and the two web-user options are checked against each other.
 */
#include "program_options.h"

#include "debug_log.h"
#include "program_identity.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <array>

namespace tarvo {

namespace {

// The window system's own options, which QApplication takes off the
// command line later; accepted here so that "-platform offscreen" or
// "-style fusion" still work, but not listed in the help.
struct ToolkitOption {
    // The option's name as written after its single dash.
    const char* name;
    // Whether the option takes the next word as its value.
    bool takesValue;
};
// Eighteen entries, each registered under its one long name with no short form.
constexpr std::array kToolkitOptions = {
    ToolkitOption{"platform", true},   ToolkitOption{"platformpluginpath", true},
    ToolkitOption{"platformtheme", true}, ToolkitOption{"plugin", true},
    ToolkitOption{"qwindowgeometry", true}, ToolkitOption{"qwindowicon", true},
    ToolkitOption{"qwindowtitle", true}, ToolkitOption{"display", true},
    ToolkitOption{"geometry", true},   ToolkitOption{"title", true},
    ToolkitOption{"name", true},       ToolkitOption{"style", true},
    ToolkitOption{"stylesheet", true}, ToolkitOption{"session", true},
    ToolkitOption{"reverse", false},   ToolkitOption{"nograb", false},
    ToolkitOption{"dograb", false},    ToolkitOption{"widgetcount", false},
};

void addToolkitOptions(QCommandLineParser& parser)
{
    for (const ToolkitOption& known : kToolkitOptions) {
        QCommandLineOption option(QString::fromLatin1(known.name));
        // A value name makes the parser take the next word as the value; without it, "-platform
        // offscreen" would leave "offscreen" as a stray word, which the checks below refuse.
        if (known.takesValue)
            option.setValueName(QStringLiteral("WERT"));
        // Hidden options still parse; they only stay out of the --help listing.
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

void refuse(const QString& reason)
{
    // Two lines on standard error: the reason after the program name in lower case, then a pointer
    // to --help under that same name.
    QTextStream(stderr) << identity::programName().toLower() << QStringLiteral(": ") << reason << '\n'
                        << QStringLiteral("„%1 --help“ listet die Optionen.").arg(identity::programName().toLower())
                        << Qt::endl;
}

} // namespace

std::optional<ProgramOptions> readProgramOptions(const QCoreApplication& app)
{
    QCommandLineParser parser;
    // The description heads the --help text.
    parser.setApplicationDescription(identity::description());
    // Qt's options are written with one dash ("-platform"), never compacted.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The returned option covers -h, -? and --help, but not --help-all, hence the separate check
    // by name below.
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // Options given a value name take exactly one value; the others are plain switches that only
    // isSet tests.
    const QCommandLineOption settings(QStringLiteral("settings"),
        QStringLiteral("Einstellungen aus DATEI statt aus dem Benutzerprofil lesen und dorthin speichern."),
        QStringLiteral("DATEI"));
    const QCommandLineOption headless(QStringLiteral("headless"),
        QStringLiteral("Ohne Fenster überwachen: Anrufe als Zeilen auf der Standardausgabe, "
                       "Meldungen auf der Standardfehlerausgabe; beenden mit SIGTERM oder Strg+C."));
    const QCommandLineOption debuglog(QStringLiteral("debuglog"),
        QStringLiteral("Jede von der TK-Anlage empfangene Meldung in die Debug-Logdatei schreiben (%1).")
            .arg(QDir::toNativeSeparators(DebugLog::defaultPath())));
    const QCommandLineOption listPorts(QStringLiteral("list-ports"),
        QStringLiteral("Die seriellen Schnittstellen des Systems auflisten (für \"Gerätedatei\" in den Optionen) und beenden."));
    const QCommandLineOption importLog(QStringLiteral("import-log"),
        QStringLiteral("Die danach genannten Anrufprotokoll-Dateien in die Anrufdatenbank übernehmen und beenden; "
                       "schon vorhandene Anrufe werden nicht doppelt gespeichert."));
    const QCommandLineOption exportCsv(QStringLiteral("export-csv"),
        QStringLiteral("Die Anrufe der Anrufdatenbank als CSV in DATEI schreiben (\"-\": Standardausgabe) und "
                       "beenden; auswählen mit --von, --bis, --endgeraet, --standort."),
        QStringLiteral("DATEI"));
    const QCommandLineOption from(QStringLiteral("von"),
        QStringLiteral("Für --export-csv: Anrufe ab diesem Tag (TT.MM.JJJJ oder JJJJ-MM-TT)."), QStringLiteral("DATUM"));
    const QCommandLineOption until(QStringLiteral("bis"),
        QStringLiteral("Für --export-csv: Anrufe bis einschließlich diesem Tag."), QStringLiteral("DATUM"));
    const QCommandLineOption terminal(QStringLiteral("endgeraet"),
        QStringLiteral("Für --export-csv: nur die Anrufe dieses Endgeräts (21 bis 28)."), QStringLiteral("N"));
    const QCommandLineOption site(QStringLiteral("standort"),
        QStringLiteral("Für --export-csv: nur die Anrufe dieses Standorts."), QStringLiteral("NAME"));
    const QCommandLineOption monthReport(QStringLiteral("bericht"),
        QStringLiteral("Den Kostenbericht des MONATs (JJJJ-MM oder MM.JJJJ) für diesen Standort als PDF in die "
                       "danach genannte Datei schreiben und beenden."),
        QStringLiteral("MONAT"));
    const QCommandLineOption webUser(QStringLiteral("web-benutzer"),
        QStringLiteral("Den Benutzer NAME der Weboberfläche anlegen oder ihm ein neues Passwort und eine Rolle geben "
                       "und beenden. Fragt zweimal nach dem Passwort, ohne es anzuzeigen; ist die Standardeingabe "
                       "kein Terminal, werden die beiden Passwortzeilen von ihr gelesen. Die Benutzer stehen in "
                       "der Datei \"webbenutzer\" neben der Einstellungsdatei."),
        QStringLiteral("NAME"));
    const QCommandLineOption role(QStringLiteral("rolle"),
        QStringLiteral("Für --web-benutzer: \"lesen\" (nur ansehen, die Vorgabe) oder \"schalten\" (auch die "
                       "Anlage schalten)."),
        QStringLiteral("ROLLE"));
    const QCommandLineOption removeWebUser(QStringLiteral("web-benutzer-loeschen"),
        QStringLiteral("Den Benutzer NAME der Weboberfläche löschen und beenden."), QStringLiteral("NAME"));
    parser.addOption(settings);
    parser.addOption(headless);
    parser.addOption(debuglog);
    parser.addOption(listPorts);
    // --help lists the options in the order of these addOption calls.
    for (const QCommandLineOption& option :
         {importLog, exportCsv, monthReport, from, until, terminal, site, webUser, role, removeWebUser})
        parser.addOption(option);
    addToolkitOptions(parser);

    // process() would print Qt's own message and exit on an unknown option or a missing value;
    // parse() leaves the wording and the exit status to this code and its caller.
    if (!parser.parse(QCoreApplication::arguments())) {
        refuse(parser.errorText());
        return std::nullopt;
    }
    // This is only reached after a successful parse, so process() parses the same arguments again
    // without error.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")) || parser.isSet(version))
        parser.process(app); // prints the help or the version and ends the process
    // Words taken neither as an option nor as an option value, in command-line order.
    const QStringList words = parser.positionalArguments();
    // Example: "--bericht MONAT a.pdf b.pdf" leaves two words and names b.pdf as the extra one;
    // with no word at all, the missing file name is reported instead.
    if (parser.isSet(monthReport) && words.size() != 1) {
        refuse(words.isEmpty() ? QStringLiteral("--bericht braucht nach dem Monat den Namen der PDF-Datei.")
                               : QStringLiteral("--bericht nimmt nur eine PDF-Datei, nicht auch „%1“.").arg(words[1]));
        return std::nullopt;
    }
    // Words are allowed only when --import-log or --bericht needs them; otherwise the first stray
    // word is named.
    if (!parser.isSet(importLog) && !parser.isSet(monthReport) && !words.isEmpty()) {
        refuse(QStringLiteral("Unerwartetes Wort „%1“ auf der Befehlszeile: Tarvo nimmt nur Optionen.")
                   .arg(words.front()));
        return std::nullopt;
    }
    // --import-log is a switch whose file names come from the positional words, so at least one
    // must be present.
    if (parser.isSet(importLog) && words.isEmpty()) {
        refuse(QStringLiteral("--import-log braucht die Namen der Anrufprotokoll-Dateien."));
        return std::nullopt;
    }
    // Each export filter needs --export-csv; names().front() is the option's only name, for
    // example "von", so the message reads "--von".
    for (const QCommandLineOption& filter : {from, until, terminal, site}) {
        if (parser.isSet(filter) && !parser.isSet(exportCsv)) {
            refuse(QStringLiteral("--%1 gilt nur mit --export-csv.").arg(filter.names().front()));
            return std::nullopt;
        }
    }
    if (parser.isSet(role) && !parser.isSet(webUser)) {
        refuse(QStringLiteral("--rolle gilt nur mit --web-benutzer."));
        return std::nullopt;
    }
    // Since creating and deleting a web user in one run are refused, at most one of webUser and
    // removeWebUser ends up set.
    if (parser.isSet(webUser) && parser.isSet(removeWebUser)) {
        refuse(QStringLiteral("--web-benutzer und --web-benutzer-loeschen gehen nicht zusammen."));
        return std::nullopt;
    }
    ProgramOptions options;
    // value() of an unset option is empty, which ProgramOptions reads as the user's own settings.
    options.settingsFile = parser.value(settings);
    options.headless = parser.isSet(headless);
    options.debuglog = parser.isSet(debuglog);
    options.listPorts = parser.isSet(listPorts);
    options.importLog = parser.isSet(importLog);
    // importFiles stays empty unless --import-log was given.
    if (options.importLog)
        options.importFiles = words;
    if (parser.isSet(exportCsv))
        options.exportCsv = ExportRequest{parser.value(exportCsv), parser.value(from), parser.value(until),
                                          parser.value(terminal), parser.value(site)};
    if (parser.isSet(monthReport))
        options.monthReport = MonthReportRequest{parser.value(monthReport), words.value(0)};
    if (parser.isSet(webUser))
        options.webUser = WebUserRequest{parser.value(webUser), parser.value(role)};
    if (parser.isSet(removeWebUser))
        options.removeWebUser = parser.value(removeWebUser);
    return options;
}

} // namespace tarvo
