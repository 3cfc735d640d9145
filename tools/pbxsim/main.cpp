// tarvo-pbxsim: plays the PBX's end of the serial link on a pseudo-terminal,
// so Tarvo can be run and tested without the hardware.

#include "pbxsim/CallSeries.h"
#include "pbxsim/CallTraffic.h"
#include "pbxsim/CapiCard.h"
#include "pbxsim/CommandLine.h"
#include "pbxsim/PbxSimulator.h"
#include "pbxsim/ShutdownSignals.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Each line is flushed at once, so a reader sees it as soon as it is printed.
void printLine(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    // Readers of the log watch it live, often through a pipe.
    std::fflush(stdout);
}

void logTraffic(pbxsim::PbxSimulator& sim, pbxsim::CallTraffic& traffic)
{
    // Each message is printed as space-separated hex bytes, with "  unknown" appended when the
    // simulator did not recognise it.
    QObject::connect(&sim, &pbxsim::PbxSimulator::messageReceived, [](const QByteArray& message, bool recognised) {
        printLine(message.toHex(' ') + (recognised ? "" : "  unknown"));
    });
    QObject::connect(&sim, &pbxsim::PbxSimulator::strayBytesDropped,
        [](const QByteArray& stray) { printLine("dropped stray bytes: " + stray.toHex(' ')); });
    QObject::connect(&traffic, &pbxsim::CallTraffic::eventReported,
        [](const QByteArray& message) { printLine("sent " + message.toHex(' ')); });
    // A line number is named only when it is above zero; zero or less prints the bare message.
    QObject::connect(&traffic, &pbxsim::CallTraffic::callSkipped, [](int scriptLine) {
        printLine(scriptLine > 0 ? QByteArray("call skipped, all busy: script line ") + QByteArray::number(scriptLine)
                                 : QByteArray("call skipped, all busy"));
    });
    QObject::connect(&traffic, &pbxsim::CallTraffic::scriptFinished, [] { printLine("script finished"); });
    QObject::connect(&traffic, &pbxsim::CallTraffic::floodFinished, [] { printLine("flood finished"); });
    // Connected after the traffic's own handler, which draws the delay.
    QObject::connect(&sim, &pbxsim::PbxSimulator::diagnosticModeChanged, &traffic, [&traffic](bool on) {
        if (on && traffic.isRandomRunning())
            printLine("first random call in " + QByteArray::number(traffic.firstRandomCallDelayMs()) + " ms");
    });
}

QByteArray describe(const pbxsim::PlayedCall& call)
{
    // Indices count from zero, so index 0 with terminal 0 prints as "call 1: 21 in, ...", which
    // matches the terminal numbers 21..28.
    return "call " + QByteArray::number(call.index + 1) + ": " + QByteArray::number(call.terminal + 21)
        + (call.outgoing ? " out " + call.digits : QByteArray(" in")) + ", talk " + QByteArray::number(call.talkMs)
        + " ms, " + QByteArray::number(call.units) + " units"
        + (call.chargeQueried ? QByteArray() : QByteArray(", no charge query"));
}

void startSeries(pbxsim::CallSeries& series, int count, bool log)
{
    if (log)
        QObject::connect(&series, &pbxsim::CallSeries::callPlayed,
            [](const pbxsim::PlayedCall& call) { printLine(describe(call)); });
    QObject::connect(&series, &pbxsim::CallSeries::finished, [&series] {
        // The calls without a query are played minus queried: with 10 played and 3 queried, this
        // prints "10 played, 7 without a charge query".
        const auto queried = std::count_if(series.played().begin(), series.played().end(),
            [](const pbxsim::PlayedCall& call) { return call.chargeQueried; });
        printLine("calls finished: " + QByteArray::number(series.played().size()) + " played, "
            + QByteArray::number(series.played().size() - queried) + " without a charge query");
    });
    series.start(count);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvo-pbxsim"));

    QString error;
    const std::optional<pbxsim::RunOptions> options = pbxsim::parseCommandLine(app, &error);
    if (!options) {
        std::fprintf(stderr, "tarvo-pbxsim: %s\n", qPrintable(error));
        // Exit code 2 is for a bad command line, and 1 is for setup failures further down.
        return 2;
    }

    // A signal arriving during setup waits as a byte in the pipe and quits the program once the
    // event loop runs.
    pbxsim::ShutdownSignals shutdown;
    if (!shutdown.install()) {
        std::fputs("tarvo-pbxsim: cannot install signal handlers\n", stderr);
        return 1;
    }
    QObject::connect(&shutdown, &pbxsim::ShutdownSignals::shutdownRequested, &app, &QCoreApplication::quit);

    pbxsim::PbxSimulator sim;
    sim.setSilent(options->silent);
    sim.setFirmware(options->firmware);
    sim.state().night = options->night;
    pbxsim::CallTraffic traffic(sim);
    traffic.setUnitIntervalMs(options->unitIntervalMs);
    if (options->log)
        logTraffic(sim, traffic);

    // Played once, when the program first watches: earlier its events
    // would go nowhere.
    if (options->script) {
        // The flag is shared by the copies of the lambda that the connection holds, so the script
        // starts only on the first switch-on of diagnostic mode and not on later ones.
        auto played = std::make_shared<bool>(false);
        QObject::connect(&sim, &pbxsim::PbxSimulator::diagnosticModeChanged, &traffic, [&, played](bool on) {
            if (on && !*played) {
                *played = true;
                traffic.playScript(*options->script);
            }
        });
    }
    if (options->callsPerMinute) {
        // The seed is printed so that a run can be repeated with the same random traffic.
        traffic.startRandom(*options->callsPerMinute, options->seed);
        std::fprintf(stderr, "tarvo-pbxsim: random traffic, %g calls a minute, --seed %u\n",
            *options->callsPerMinute, options->seed);
    }
    if (options->floodCount)
        traffic.startFlood(*options->floodCount);
    // The card is created in every case but listens only when a path is given, and it lives until
    // main returns.
    pbxsim::CapiCard card;
    if (!options->capiPath.isEmpty()) {
        if (!card.listen(options->capiPath)) {
            std::fprintf(stderr, "tarvo-pbxsim: %s\n", qPrintable(card.errorString()));
            return 1;
        }
        card.follow(traffic);
        if (options->log)
            QObject::connect(&card, &pbxsim::CapiCard::logged, printLine);
    }
    pbxsim::CallSeries series(sim, traffic);
    if (options->callCount)
        startSeries(series, *options->callCount, options->log);

    // The link is opened last, so every connection above is already in place before the first byte
    // arrives.
    if (!sim.start(options->linkPath)) {
        std::fprintf(stderr, "tarvo-pbxsim: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    std::fprintf(stderr, "tarvo-pbxsim: %s -> %s\n", qPrintable(options->linkPath), qPrintable(sim.devicePath()));

    const int rc = QCoreApplication::exec();
    // This runs only after the event loop has ended, for example through quit after a shutdown
    // signal, so the simulator is stopped on a normal exit.
    sim.stop();
    return rc;
}
