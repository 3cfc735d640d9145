/*
 * Turns the command line into RunOptions: every option is declared on a QCommandLineParser, then
 * each value is checked in turn and the first bad one ends the parse with nullopt and a message in
 * *error. The script file, if any, is read and parsed last, so its errors only show once every
 * other option has passed.
 */
#include "pbxsim/CommandLine.h"

#include "pbxsim/CallTraffic.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

namespace pbxsim {

namespace {

// Both failures leave the reason in *error; a parse error names the file and the script line.
std::optional<QList<ScriptEntry>> readScript(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: kann nicht gelesen werden (%2)").arg(path, file.errorString());
        return std::nullopt;
    }
    const ParsedScript parsed = parseScript(QString::fromUtf8(file.readAll()));
    if (parsed.error) {
        *error = QStringLiteral("%1, Zeile %2: %3").arg(path).arg(parsed.error->lineNumber).arg(parsed.error->message);
        return std::nullopt;
    }
    return parsed.entries;
}

} // namespace

std::optional<RunOptions> parseCommandLine(const QCoreApplication& app, QString* error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulates the PBX's side of the serial link on a pseudo-terminal.\n"
        "Runs until SIGTERM or SIGINT. Scripts, random traffic, the flood and\n"
        "the call series start when the program switches diagnostic mode on."));
    parser.addHelpOption();
    const QCommandLineOption link(QStringLiteral("link"),
        QStringLiteral("Publish the simulated serial device as a symlink at <path> (required)."),
        QStringLiteral("path"));
    const QCommandLineOption silent(QStringLiteral("silent"),
        QStringLiteral("Act like a switched-off PBX: receive but never answer."));
    const QCommandLineOption log(QStringLiteral("log"),
        QStringLiteral("Print every received message as hex on stdout, one per line, and every sent one "
                       "after \"sent\"."));
    const QCommandLineOption script(QStringLiteral("script"),
        QStringLiteral("Play the calls and events in <file> (format: see README)."), QStringLiteral("file"));
    const QCommandLineOption random(QStringLiteral("random"),
        QStringLiteral("Random calls, <n> a minute on average."), QStringLiteral("n"));
    const QCommandLineOption seed(QStringLiteral("seed"),
        QStringLiteral("Seed for --random, to repeat a run (default: a new one, printed)."), QStringLiteral("s"));
    const QCommandLineOption flood(QStringLiteral("flood"),
        QStringLiteral("Send <n> diagnostic messages back to back at 9600 baud."), QStringLiteral("n"));
    const QCommandLineOption calls(QStringLiteral("calls"),
        QStringLiteral("Play <n> whole calls back to back, as fast as the line and the program's charge "
                       "query allow; prints a line when all are played."),
        QStringLiteral("n"));
    const QCommandLineOption unit(QStringLiteral("unit-seconds"),
        QStringLiteral("Charge interval of outgoing calls (default %1).")
            .arg(CallTraffic::kDefaultUnitIntervalMs / 1000),
        QStringLiteral("x"));
    const QCommandLineOption firmware(QStringLiteral("firmware"),
        QStringLiteral("Play a PBX with firmware <X.YZ>, which decides the configuration records' lengths "
                       "(default %1).")
            .arg(kDefaultFirmware.toString()),
        QStringLiteral("X.YZ"));
    const QCommandLineOption night(QStringLiteral("night"), QStringLiteral("Start in night service instead of day."));
    const QCommandLineOption capi(QStringLiteral("capi"),
        QStringLiteral("Also play an ISDN card: report incoming calls with CAPI 2.0 messages to the programs "
                       "that connect to the Unix-domain socket at <path>."),
        QStringLiteral("path"));
    parser.addOptions({link, silent, log, script, random, seed, flood, calls, unit, firmware, night, capi});
    // process() handles --help itself and ends the program on an unknown option or a missing
    // value.
    parser.process(app);

    // The flags are copied before any check; fields not set below keep whatever RunOptions starts
    // with.
    RunOptions options;
    options.linkPath = parser.value(link);
    options.silent = parser.isSet(silent);
    options.log = parser.isSet(log);
    options.night = parser.isSet(night);
    options.capiPath = parser.value(capi);
    // --link is the only required option; an empty value counts as not given.
    if (options.linkPath.isEmpty()) {
        *error = QStringLiteral("--link PATH is required (see --help)");
        return std::nullopt;
    }

    // ok is shared by the checks below; it stays true unless a conversion that ran failed, which
    // is what lets the seed check work when --seed is absent.
    bool ok = true;
    if (parser.isSet(random)) {
        const double rate = parser.value(random).toDouble(&ok);
        // The rate must lie above 0 and at most 600; a value that isn't a number also fails
        // through ok.
        if (!ok || rate <= 0 || rate > 600) {
            *error = QStringLiteral("--random wants calls per minute, more than 0 and at most 600");
            return std::nullopt;
        }
        options.callsPerMinute = rate;
    }
    // Without --seed a fresh value comes from the global generator, so every run that doesn't give
    // one differs.
    options.seed = parser.isSet(seed) ? parser.value(seed).toUInt(&ok) : QRandomGenerator::global()->generate();
    // Reaching here with ok false can only come from toUInt(), since a failed --random has already
    // returned.
    if (!ok) {
        *error = QStringLiteral("--seed wants a whole number from 0 to 4294967295");
        return std::nullopt;
    }
    if (parser.isSet(flood)) {
        const int count = parser.value(flood).toInt(&ok);
        // Non-numbers, zero and negatives are refused.
        if (!ok || count < 1) {
            *error = QStringLiteral("--flood wants a number of messages, at least 1");
            return std::nullopt;
        }
        options.floodCount = count;
    }
    if (parser.isSet(calls)) {
        const int count = parser.value(calls).toInt(&ok);
        // Like --flood: at least one call.
        if (!ok || count < 1) {
            *error = QStringLiteral("--calls wants a number of calls, at least 1");
            return std::nullopt;
        }
        options.callCount = count;
    }
    // Set before the check, so runs without --unit-seconds get the default.
    options.unitIntervalMs = CallTraffic::kDefaultUnitIntervalMs;
    if (parser.isSet(unit)) {
        const double seconds = parser.value(unit).toDouble(&ok);
        // Checked before rounding, so 0.001 is the smallest accepted value.
        if (!ok || seconds < 0.001 || seconds > 3600) {
            *error = QStringLiteral("--unit-seconds wants seconds from 0.001 to 3600");
            return std::nullopt;
        }
        // Rounded to whole milliseconds: 2.5 gives 2500, 0.0014 gives 1.
        options.unitIntervalMs = static_cast<int>(qRound(seconds * 1000));
    }
    if (parser.isSet(firmware)) {
        // Firmware::parse() decides what counts as a version; any it refuses is an error.
        const std::optional<Firmware> parsed = Firmware::parse(parser.value(firmware));
        if (!parsed) {
            *error = QStringLiteral("--firmware wants a version like 1.97 or 2.00");
            return std::nullopt;
        }
        options.firmware = *parsed;
    }
    if (parser.isSet(script)) {
        // readScript() fills *error itself, so nothing more is written here.
        options.script = readScript(parser.value(script), error);
        if (!options.script)
            return std::nullopt;
    }
    return options;
}

} // namespace pbxsim
