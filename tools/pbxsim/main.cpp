// tarvo-pbxsim: plays the PBX's end of the serial link on a pseudo-terminal,
// so Tarvo can be run and tested without the hardware.

#include "pbxsim/PbxSimulator.h"
#include "pbxsim/ShutdownSignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

void printLine(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    // Readers of the log watch it live, often through a pipe.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvo-pbxsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulates the PBX's side of the serial link on a pseudo-terminal.\n"
        "Runs until SIGTERM or SIGINT."));
    parser.addHelpOption();
    const QCommandLineOption linkOption(QStringLiteral("link"),
        QStringLiteral("Publish the simulated serial device as a symlink at <path> (required)."),
        QStringLiteral("path"));
    const QCommandLineOption silentOption(QStringLiteral("silent"),
        QStringLiteral("Act like a switched-off PBX: receive but never answer."));
    const QCommandLineOption logOption(QStringLiteral("log"),
        QStringLiteral("Print every received message as hex on stdout, one per line."));
    parser.addOptions({linkOption, silentOption, logOption});
    parser.process(app);

    const QString linkPath = parser.value(linkOption);
    if (linkPath.isEmpty()) {
        std::fputs("tarvo-pbxsim: --link PATH is required (see --help)\n", stderr);
        return 2;
    }

    pbxsim::ShutdownSignals shutdown;
    if (!shutdown.install()) {
        std::fputs("tarvo-pbxsim: cannot install signal handlers\n", stderr);
        return 1;
    }
    QObject::connect(&shutdown, &pbxsim::ShutdownSignals::shutdownRequested, &app, &QCoreApplication::quit);

    pbxsim::PbxSimulator sim;
    sim.setSilent(parser.isSet(silentOption));
    if (parser.isSet(logOption)) {
        QObject::connect(&sim, &pbxsim::PbxSimulator::messageReceived,
            [](const QByteArray& message, bool recognised) {
                printLine(message.toHex(' ') + (recognised ? "" : "  unknown"));
            });
        QObject::connect(&sim, &pbxsim::PbxSimulator::strayBytesDropped,
            [](const QByteArray& stray) { printLine("dropped stray bytes: " + stray.toHex(' ')); });
    }

    if (!sim.start(linkPath)) {
        std::fprintf(stderr, "tarvo-pbxsim: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    std::fprintf(stderr, "tarvo-pbxsim: %s -> %s\n", qPrintable(linkPath), qPrintable(sim.devicePath()));

    const int rc = QCoreApplication::exec();
    sim.stop();
    return rc;
}
