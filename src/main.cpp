// Tarvo: watches and configures a small ISDN PBX over a serial cable.
#include "call_history_feed.h"
#include "clock.h"
#include "command_line.h"
#include "frm_main.h"
#include "german_translations.h"
#include "headless.h"
#include "headless_output.h"
#include "web_access.h"
#include "history_commands.h"
#include "program_identity.h"
#include "program.h"
#include "program_options.h"
#include "qt_prompts.h"
#include "qt_serial_device.h"
#include "serial_port_list.h"
#include "settings_backend.h"
#include "startup_ui.h"
#include "termination_signals.h"
#include "web_user_commands.h"
#include "web_users_file.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <QTimer>
#include <memory>
#include <unistd.h>

namespace {

void describeApplication(QCoreApplication& app)
{
    QCoreApplication::setApplicationName(tarvo::identity::programName());
    QCoreApplication::setOrganizationName(QStringLiteral("Holmbrek"));
    QCoreApplication::setApplicationVersion(tarvo::identity::version());
    tarvo::installGermanTranslations(app);
}

std::unique_ptr<tarvo::QSettingsBackend> settingsStore(const tarvo::ProgramOptions& options)
{
    return options.settingsFile.isEmpty() ? std::make_unique<tarvo::QSettingsBackend>()
                                          : std::make_unique<tarvo::QSettingsBackend>(options.settingsFile);
}

// A termination signal during start-up runs the shutdown inside one of its
// waits, before the event loop exists: a quit() then is lost when exec()
// starts, so the process ends here instead.
int startThenRun(QCoreApplication& app, tarvo::Program& program, tarvo::StartupUi& ui)
{
    if (program.startup(ui)) {
        const int status = app.exec();
        return status != 0 ? status : program.exitStatus();
    }
    return program.hasShutDown() ? program.exitStatus() : 2;
}

// The arguments with the offscreen platform added: QtGui then paints
// (the month report's PDF) without a display.
class OffscreenArguments {
public:
    OffscreenArguments(int argc, char* argv[])
    {
        for (int i = 0; i < argc; ++i)
            m_arguments << argv[i];
        m_arguments << "-platform" << "offscreen";
        for (QByteArray& argument : m_arguments)
            m_pointers.push_back(argument.data());
        m_count = static_cast<int>(m_pointers.size());
    }
    int& count() { return m_count; }
    char** values() { return m_pointers.data(); }

private:
    QByteArrayList m_arguments;
    std::vector<char*> m_pointers;
    int m_count = 0;
};

// Under QtGui's offscreen platform, so the web interface can paint the
// month report's PDF; it needs no display.
int runHeadless(int argc, char* argv[], const tarvo::ProgramOptions& options)
{
    OffscreenArguments arguments(argc, argv);
    QGuiApplication app(arguments.count(), arguments.values());
    describeApplication(app);
    tarvo::HeadlessOutput output;
    QTextStream& out = output.out();
    QTextStream& err = output.err();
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
    tarvo::CallHistoryFeed history(program.monitor(), program.settings, prompts);
    QTimer::singleShot(0, &history, &tarvo::CallHistoryFeed::start);
    tarvo::WebAccess web(program, tarvo::WebFiles::forSettingsAt(store->location()), nullptr);
    QTimer::singleShot(0, &web, &tarvo::WebAccess::start);
    // Standard output is the call log the user sees: whole lines, with date, duration and cost.
    program.monitor().callLog().setFullEventLines(true);
    tarvo::printEventLines(program.monitor().events(), out);
    tarvo::TerminationSignals termination;
    QObject::connect(&termination, &tarvo::TerminationSignals::terminationRequested, &program,
                     &tarvo::Program::shutdown);
    QObject::connect(&program, &tarvo::Program::shutdownDone, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    tarvo::HeadlessUi ui(err, serial);
    return startThenRun(app, program, ui);
}

// --import-log and --export-csv: the history the settings name, without
// windows and without the PBX.
int runHistoryCommand(const tarvo::ProgramOptions& options)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const auto store = settingsStore(options);
    const std::optional<tarvo::HistoryPlace> place = tarvo::historyPlaceFromSettings(*store, err);
    if (!place)
        return 2;
    if (options.importLog)
        return tarvo::importLogsCommand(options.importFiles, *place, out, err, ::isatty(STDERR_FILENO) == 1);
    return tarvo::exportCsvCommand(*options.exportCsv, *place, err);
}

// --web-benutzer and --web-benutzer-loeschen: the web interface's users
// file beside the settings file this run uses.
int runWebUserCommand(const tarvo::ProgramOptions& options)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString usersFile = tarvo::webUsersFileBeside(settingsStore(options)->location());
    if (options.webUser)
        return tarvo::addWebUserCommand(*options.webUser, usersFile, STDIN_FILENO, out, err);
    return tarvo::removeWebUserCommand(*options.removeWebUser, usersFile, out, err);
}

// --bericht: the PDF is painted with QtGui, which wants a platform for its
// fonts; the offscreen one needs no display, so the report can be made by a
// timer on a server.
int runMonthReport(int argc, char* argv[], const tarvo::ProgramOptions& options)
{
    OffscreenArguments arguments(argc, argv);
    QGuiApplication app(arguments.count(), arguments.values());
    describeApplication(app);
    QTextStream err(stderr);
    const auto store = settingsStore(options);
    const std::optional<tarvo::HistoryPlace> place = tarvo::historyPlaceFromSettings(*store, err);
    if (!place)
        return 2;
    return tarvo::monthReportCommand(*options.monthReport, *place, err);
}

// One port a line, the stable by-id name first, as the options offer them.
// The port list ends with the line for the settings the admin is writing:
// those named by --settings, otherwise the always-on monitor's.
int printSerialPorts(const tarvo::ProgramOptions& options)
{
    const std::vector<tarvo::SerialPortEntry> ports = tarvo::systemSerialPorts();
    if (ports.empty()) {
        QTextStream(stderr) << "Keine seriellen Schnittstellen gefunden.\n";
        return 0;
    }
    const QString settingsFile =
        options.settingsFile.isEmpty() ? QStringLiteral("/etc/tarvo/tarvo.conf") : options.settingsFile;
    QTextStream out(stdout);
    for (const QString& line : tarvo::portListReport(ports, settingsFile))
        out << line << '\n';
    return 0;
}

int runWindowed(int argc, char* argv[], const tarvo::ProgramOptions& options)
{
    QApplication app(argc, argv);
    describeApplication(app);
    // The program ends when its main window is closed and the shutdown has
    // run, not when a start-up dialog closes before the main window is shown.
    QApplication::setQuitOnLastWindowClosed(false);
    // Lets the desktop (Wayland above all) find the installed entry and
    // show its name and icon for the windows.
    QGuiApplication::setDesktopFileName(tarvo::identity::desktopId());
    tarvo::SystemClock clock;
    tarvo::QtPrompts prompts;
    const auto store = settingsStore(options);
    tarvo::QtSerialDevice serial;
    tarvo::Program program(clock, prompts, *store, serial);
    if (options.debuglog)
        program.debugLog().enable();
    tarvo::CallHistoryFeed history(program.monitor(), program.settings, prompts);
    QTimer::singleShot(0, &history, &tarvo::CallHistoryFeed::start);
    QTextStream webWarnings(stderr);
    tarvo::WebAccess web(program, tarvo::WebFiles::forSettingsAt(store->location()), &webWarnings);
    QTimer::singleShot(0, &web, &tarvo::WebAccess::start);
    tarvo::frm_main window(program);
    prompts.setParentWidget(&window);
    tarvo::TerminationSignals termination;
    // Whoever sends the signal does not click boxes away: from here on they
    // are lines on standard error, and the shutdown never waits.
    QObject::connect(&termination, &tarvo::TerminationSignals::terminationRequested, &window, [&prompts, &window] {
        prompts.setUnattended();
        window.close();
    });
    QObject::connect(&program, &tarvo::Program::shutdownDone, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    return startThenRun(app, program, window);
}

} // namespace

int main(int argc, char* argv[])
{
    tarvo::ignoreBrokenPipes();
    tarvo::ProgramOptions options;
    {
        // The command line is read before any window system is touched: a
        // wrong one, the help, the version, the port list and the headless
        // monitor must not need a display.
        QCoreApplication app(argc, argv);
        describeApplication(app);
        const std::optional<tarvo::ProgramOptions> read = tarvo::readProgramOptions(app);
        if (!read)
            return 1;
        options = *read;
        if (options.listPorts)
            return printSerialPorts(options);
        if (options.importLog || options.exportCsv)
            return runHistoryCommand(options);
        if (options.webUser || options.removeWebUser)
            return runWebUserCommand(options);
    }
    if (options.headless)
        return runHeadless(argc, argv, options);
    if (options.monthReport)
        return runMonthReport(argc, argv, options);
    return runWindowed(argc, argv, options);
}
