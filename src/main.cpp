// Tarvo: watches and configures a small ISDN PBX over a serial cable.
#include "clock.h"
#include "command_line.h"
#include "frm_main.h"
#include "german_translations.h"
#include "headless.h"
#include "program_identity.h"
#include "program.h"
#include "qt_prompts.h"
#include "qt_serial_device.h"
#include "serial_port_list.h"
#include "settings_backend.h"
#include "startup_ui.h"
#include "termination_signals.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>
#include <cstring>
#include <memory>

namespace {

struct Options {
    QString settingsFile; // empty: the user's own settings
    bool headless = false;
    bool debuglog = false;
};

Options parseOptions(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(tarvo::identity::description());
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption settings(QStringLiteral("settings"),
        QStringLiteral("Einstellungen aus DATEI statt aus dem Benutzerprofil lesen und dorthin speichern."),
        QStringLiteral("DATEI"));
    const QCommandLineOption headless(QStringLiteral("headless"),
        QStringLiteral("Ohne Fenster überwachen: Anrufe als Zeilen auf der Standardausgabe, "
                       "Meldungen auf der Standardfehlerausgabe; beenden mit SIGTERM oder Strg+C."));
    const QCommandLineOption debuglog(QStringLiteral("debuglog"),
        QStringLiteral("Jede von der TK-Anlage empfangene Meldung in die Debug-Logdatei schreiben (%1).")
            .arg(QDir::toNativeSeparators(tarvo::DebugLog::defaultPath())));
    parser.addOption(settings);
    parser.addOption(headless);
    parser.addOption(debuglog);
    const QCommandLineOption listPorts(QStringLiteral("list-ports"),
        QStringLiteral("Die seriellen Schnittstellen des Systems auflisten (für \"Gerätedatei\" in den Optionen) und beenden."));
    parser.addOption(listPorts);
    parser.process(app);
    return {parser.value(settings), parser.isSet(headless), parser.isSet(debuglog)};
}

void describeApplication(QCoreApplication& app)
{
    QCoreApplication::setApplicationName(tarvo::identity::programName());
    QCoreApplication::setOrganizationName(QStringLiteral("Holmbrek"));
    QCoreApplication::setApplicationVersion(tarvo::identity::version());
    tarvo::installGermanTranslations(app);
}

std::unique_ptr<tarvo::QSettingsBackend> settingsStore(const Options& options)
{
    return options.settingsFile.isEmpty() ? std::make_unique<tarvo::QSettingsBackend>()
                                          : std::make_unique<tarvo::QSettingsBackend>(options.settingsFile);
}

// A termination signal during start-up runs the shutdown inside one of its
// waits, before the event loop exists: a quit() then is lost when exec()
// starts, so the process ends here instead.
int startThenRun(QCoreApplication& app, tarvo::Program& program, tarvo::StartupUi& ui)
{
    if (program.startup(ui))
        return app.exec();
    return program.hasShutDown() ? 0 : 2;
}

bool hasArgument(int argc, char* argv[], std::initializer_list<const char*> names)
{
    for (int i = 1; i < argc; ++i)
        for (const char* name : names)
            if (std::strcmp(argv[i], name) == 0)
                return true;
    return false;
}

int runHeadless(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    describeApplication(app);
    const Options options = parseOptions(app);
    QTextStream out(stdout);
    QTextStream err(stderr);
    tarvo::printBanner(err);
    tarvo::SystemClock clock;
    tarvo::StreamPrompts prompts(err);
    const auto store = settingsStore(options);
    tarvo::QtSerialDevice serial;
    tarvo::Program program(clock, prompts, *store, serial);
    if (options.debuglog) {
        program.debugLog().enable();
        prompts.message(tarvo::debugLogEnabledText(program.debugLog().path()), tarvo::PromptIcon::Information);
    }
    tarvo::printEventLines(program.monitor().events(), out);
    tarvo::TerminationSignals termination;
    QObject::connect(&termination, &tarvo::TerminationSignals::terminationRequested, &program,
                     &tarvo::Program::shutdown);
    QObject::connect(&program, &tarvo::Program::shutdownDone, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    tarvo::HeadlessUi ui(err);
    return startThenRun(app, program, ui);
}

// One port a line, the stable by-id name first, as the options offer them.
int printSerialPorts(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    describeApplication(app);
    parseOptions(app);
    const std::vector<tarvo::SerialPortEntry> ports = tarvo::systemSerialPorts();
    if (ports.empty()) {
        QTextStream(stderr) << "Keine seriellen Schnittstellen gefunden.\n";
        return 0;
    }
    QTextStream out(stdout);
    for (const tarvo::SerialPortEntry& port : ports)
        out << tarvo::portListLine(port) << '\n';
    return 0;
}

int runWindowed(int argc, char* argv[])
{
    QApplication app(argc, argv);
    describeApplication(app);
    // The program ends when its main window is closed and the shutdown has
    // run, not when a start-up dialog closes before the main window is shown.
    QApplication::setQuitOnLastWindowClosed(false);
    // Lets the desktop (Wayland above all) find the installed entry and
    // show its name and icon for the windows.
    QGuiApplication::setDesktopFileName(tarvo::identity::desktopId());
    const Options options = parseOptions(app);
    tarvo::SystemClock clock;
    tarvo::QtPrompts prompts;
    const auto store = settingsStore(options);
    tarvo::QtSerialDevice serial;
    tarvo::Program program(clock, prompts, *store, serial);
    if (options.debuglog)
        program.debugLog().enable();
    tarvo::frm_main window(program);
    prompts.setParentWidget(&window);
    tarvo::TerminationSignals termination;
    QObject::connect(&termination, &tarvo::TerminationSignals::terminationRequested, &window, &QWidget::close);
    QObject::connect(&program, &tarvo::Program::shutdownDone, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    return startThenRun(app, program, window);
}

} // namespace

int main(int argc, char* argv[])
{
    // Decided before any application object exists: the headless monitor,
    // the help text and the version must not need a display.
    if (hasArgument(argc, argv, {"--help", "-h", "--help-all", "-?", "--version", "-v"})) {
        QCoreApplication app(argc, argv);
        describeApplication(app);
        parseOptions(app); // prints the help or the version and ends the process
        return 0;
    }
    if (hasArgument(argc, argv, {"--list-ports"}))
        return printSerialPorts(argc, argv);
    return hasArgument(argc, argv, {"--headless"}) ? runHeadless(argc, argv) : runWindowed(argc, argv);
}
