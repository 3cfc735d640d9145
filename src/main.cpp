// Tarvo: watches and configures a small ISDN PBX over a serial cable.
#include "clock.h"
#include "frm_main.h"
#include "programm.h"
#include "qt_prompts.h"
#include "qt_serial_device.h"
#include "settings_backend.h"
#include "termination_signals.h"

#include <QApplication>
#include <QCommandLineParser>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvo"));
    QApplication::setOrganizationName(QStringLiteral("Holmbrek"));
    QApplication::setApplicationVersion(QStringLiteral("1.1"));
    // The program ends when its main window is closed and the shutdown has run,
    // not when a start-up dialog closes before the main window is shown.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Konfiguration/Überwachung Emmerich TK-Anlagen u.ä."));
    parser.addHelpOption();
    const QCommandLineOption settingsOption(QStringLiteral("settings"),
        QStringLiteral("Einstellungen aus DATEI statt aus dem Benutzerprofil lesen und dorthin speichern."),
        QStringLiteral("DATEI"));
    parser.addOption(settingsOption);
    parser.process(app);

    tarvo::SystemClock clock;
    tarvo::QtPrompts prompts;
    const std::unique_ptr<tarvo::QSettingsBackend> settingsStore = parser.isSet(settingsOption)
        ? std::make_unique<tarvo::QSettingsBackend>(parser.value(settingsOption))
        : std::make_unique<tarvo::QSettingsBackend>();
    tarvo::QtSerialDevice serial;
    tarvo::Programm programm(clock, prompts, *settingsStore, serial);
    tarvo::FrmMain window(programm);
    prompts.setParentWidget(&window);
    tarvo::TerminationSignals termination;
    QObject::connect(&termination, &tarvo::TerminationSignals::terminationRequested, &window, &QWidget::close);
    QObject::connect(&programm, &tarvo::Programm::shutdownDone, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    programm.startup(window);
    return app.exec();
}
