// The headless monitor as a user runs it: a process without windows, calls
// on standard output, and a clean shutdown on SIGTERM or SIGHUP, also while
// start-up still waits (there for the windowed program too), and while
// nobody reads standard output; help and version without a display.
#include "headless_monitor.h"
#include "pbxsim/CallSeries.h"
#include "pbxsim/CallTraffic.h"
#include "pbxsim/CapiCard.h"
#include "pbxsim/PbxSimulator.h"
#include "played_calls_check.h"
#include "program_identity_expected.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using tarvo::test::headlessEnvironment;
using tarvo::test::SimulatedPbx;

// What the monitor prints for terminal 25 (no alias) dialling 77: the whole
// call-log line, with date, begin, duration and cost.
const QString kPrintedCall = QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d 25: {17}"
                                            "\\d\\d:\\d\\d:\\d\\d Out \\d\\d,\\d\\d 77$");

// Starts tarvo with `arguments` as a user that the files made for the test
// do not belong to: for root, "nobody" (file permissions do not bind root);
// for anyone else, themselves. `readableBy` is opened up for that user.
void startAsAnotherUser(QProcess& tarvo, const QStringList& arguments, const QString& readableBy)
{
    tarvo.setProcessEnvironment(headlessEnvironment());
    if (::geteuid() != 0) {
        tarvo.start(QStringLiteral(TARVO_PATH), arguments);
        return;
    }
    QFile::setPermissions(readableBy, QFile::permissions(readableBy) | QFile::ReadOther | QFile::ExeOther);
    tarvo.start(QStringLiteral("setpriv"),
                QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                            QStringLiteral("--clear-groups"), QStringLiteral(TARVO_PATH)}
                    + arguments);
}

QByteArray packet(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

} // namespace

class TestE2eHeadless : public QObject {
    Q_OBJECT

private slots:
    void monitorsCallsAndShutsDownOnSigterm()
    {
        SimulatedPbx pbx;
        QVERIFY2(pbx.started, qPrintable(pbx.sim.errorString()));
        pbxsim::PbxSimulator& sim = pbx.sim;
        pbxsim::CallTraffic traffic(sim);
        traffic.setTiming(pbxsim::CallTiming{50, 100, 150, 50});
        pbx.writeSettings();
        const QString& settingsFile = pbx.settingsFile;

        QProcess tarvo;
        QVERIFY(pbx.startMonitor(tarvo));
        QTRY_VERIFY_WITH_TIMEOUT(sim.diagnosticMode(), 10000);

        QVERIFY(traffic.playScript(QStringLiteral("0 out 25 via 2 dial 77 tone talk 0.2")) != 0);
        QTRY_VERIFY_WITH_TIMEOUT(tarvo.bytesAvailable() > 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(tarvo.canReadLine(), 2000);
        const QString line = QString::fromUtf8(tarvo.readLine()).trimmed();
        QVERIFY2(QRegularExpression(kPrintedCall).match(line).hasMatch(), qPrintable(line));

        tarvo.terminate(); // SIGTERM
        QVERIFY(tarvo.waitForFinished(10000));
        QCOMPARE(tarvo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tarvo.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!sim.diagnosticMode(), 2000);
        QSettings saved(settingsFile, QSettings::IniFormat);
        QCOMPARE(saved.value(QStringLiteral("Start/LoadKonf_EG")).toString(), QStringLiteral("False"));
        const QString err = QString::fromUtf8(tarvo.readAllStandardError());
        QVERIFY2(err.contains(tarvo::test::shownProjectVersion()) && err.contains(tarvo::test::kDescription),
                 qPrintable(err));
    }

    // With the card switched on, the headless monitor prints each caller the
    // card reports; on a machine without a card it runs on, and the CAPI
    // library's own chatter stays off standard error.
    void isdnCard_data()
    {
        QTest::addColumn<bool>("simulatedCard");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expectedLine");
        QTest::newRow("simulated card") << true << "0 in 1 ring 22 after 2 answer 22 talk 1 from 0301234567"
                                        << "^\\d\\d:\\d\\d Anruf: 0301234567$";
        QTest::newRow("no card on this machine") << false << "0 out 25 dial 77 talk 0.2" << kPrintedCall;
    }
    void isdnCard()
    {
        QFETCH(bool, simulatedCard);
        QFETCH(QString, script);
        QFETCH(QString, expectedLine);
        SimulatedPbx pbx;
        QVERIFY2(pbx.started, qPrintable(pbx.sim.errorString()));
        pbxsim::PbxSimulator& sim = pbx.sim;
        pbxsim::CallTraffic traffic(sim);
        traffic.setTiming(pbxsim::CallTiming{50, 100, 150, 50});
        pbxsim::CapiCard card;
        card.follow(traffic);
        QProcessEnvironment env = headlessEnvironment();
        env.remove(QStringLiteral("TARVO_CAPI_SOCKET"));
        if (simulatedCard) {
            const QString cardPath = pbx.dir.filePath(QStringLiteral("capi"));
            QVERIFY(card.listen(cardPath));
            env.insert(QStringLiteral("TARVO_CAPI_SOCKET"), cardPath);
        }
        pbx.writeSettings({{QStringLiteral("ISDN-Karte"), QStringLiteral("True")}});
        QProcess tarvo;
        QVERIFY(pbx.startMonitor(tarvo, env));
        QTRY_VERIFY_WITH_TIMEOUT(sim.diagnosticMode(), 10000);
        // The card's first message (the listen confirmation) takes a poll.
        if (simulatedCard)
            QTest::qWait(1200);
        QVERIFY(traffic.playScript(script) != 0);
        QString out;
        const QRegularExpression expected(expectedLine, QRegularExpression::MultilineOption);
        QTRY_VERIFY_WITH_TIMEOUT((out += QString::fromUtf8(tarvo.readAllStandardOutput())).contains(expected), 15000);
        tarvo.terminate();
        QVERIFY(tarvo.waitForFinished(10000));
        QCOMPARE(tarvo.exitCode(), 0);
        const QString err = QString::fromUtf8(tarvo.readAllStandardError());
        QVERIFY2(!err.contains(QStringLiteral("capi"), Qt::CaseInsensitive), qPrintable(err));
    }

    // Standard output is a pipe that nobody drains: the monitor drops lines
    // instead of waiting for the reader, goes on logging calls, ends
    // promptly on SIGTERM, and says on standard error that lines were lost.
    void unreadStandardOutputHoldsNothingUp()
    {
        SimulatedPbx pbx;
        QVERIFY2(pbx.started, qPrintable(pbx.sim.errorString()));
        pbxsim::CallTraffic traffic(pbx.sim);
        traffic.setTiming(pbxsim::CallTiming{50, 100, 150, 50});
        pbxsim::CapiCard card;
        const QString cardPath = pbx.dir.filePath(QStringLiteral("capi"));
        QVERIFY(card.listen(cardPath));
        const QString callLog = pbx.dir.filePath(QStringLiteral("anrufe.log"));
        pbx.writeSettings({{QStringLiteral("ISDN-Karte"), QStringLiteral("True")},
                           {QStringLiteral("Protokoll"), QStringLiteral("True")},
                           {QStringLiteral("Protokolldatei"), callLog}});
        const QString output = pbx.dir.filePath(QStringLiteral("stdout"));
        QCOMPARE(::mkfifo(QFile::encodeName(output).constData(), 0600), 0);
        // Holds the pipe open and never reads; the pipe as small as it goes.
        const int reader = ::open(QFile::encodeName(output).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(reader >= 0);
        const int capacity = ::fcntl(reader, F_SETPIPE_SZ, 4096);
        QVERIFY(capacity > 0);
        QProcess tarvo;
        tarvo.setStandardOutputFile(output);
        QProcessEnvironment env = headlessEnvironment();
        env.insert(QStringLiteral("TARVO_CAPI_SOCKET"), cardPath);
        QVERIFY(pbx.startMonitor(tarvo, env));
        QTRY_VERIFY_WITH_TIMEOUT(pbx.sim.diagnosticMode() && card.connectionsAccepted() == 1, 10000);

        // Each caller is an event line; together many times what the pipe holds.
        const pbxsim::Caller caller = pbxsim::Caller::withNumber("0" + QByteArray(60, '5'));
        for (int call = 1; call <= 8 * capacity / 60; ++call)
            card.callOffered(call, caller);
        int unread = 0;
        QTRY_VERIFY_WITH_TIMEOUT(::ioctl(reader, FIONREAD, &unread) == 0 && unread > capacity - 100, 15000);
        QVERIFY(traffic.playScript(QStringLiteral("0 out 25 dial 77 talk 0.2")) != 0);
        QTRY_COMPARE_WITH_TIMEOUT(tarvo::test::readCallLog(callLog).size(), qsizetype(1), 15000);

        tarvo.terminate();
        QVERIFY2(tarvo.waitForFinished(10000), "the monitor waits for its reader");
        ::close(reader);
        QCOMPARE(tarvo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tarvo.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!pbx.sim.diagnosticMode(), 2000);
        const QString err = QString::fromUtf8(tarvo.readAllStandardError());
        QVERIFY2(err.contains(QRegularExpression(
                     QStringLiteral("Die Standardausgabe wurde nicht gelesen: \\d+ Zeilen verworfen\\."))),
                 qPrintable(err));
    }

    // `tarvo --headless | head -1`, then the terminal closes: the reader
    // going away ends only the printing, the monitor goes on logging calls,
    // and SIGHUP runs the normal shutdown.
    void readerGoneThenHangup()
    {
        SimulatedPbx pbx;
        QVERIFY2(pbx.started, qPrintable(pbx.sim.errorString()));
        pbxsim::CallTraffic traffic(pbx.sim);
        traffic.setTiming(pbxsim::CallTiming{50, 100, 150, 50});
        const QString callLog = pbx.dir.filePath(QStringLiteral("anrufe.log"));
        pbx.writeSettings({{QStringLiteral("Protokoll"), QStringLiteral("True")},
                           {QStringLiteral("Protokolldatei"), callLog}});
        const QString output = pbx.dir.filePath(QStringLiteral("stdout"));
        QCOMPARE(::mkfifo(QFile::encodeName(output).constData(), 0600), 0);
        int reader = ::open(QFile::encodeName(output).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(reader >= 0);
        QProcess tarvo;
        tarvo.setStandardOutputFile(output);
        QVERIFY(pbx.startMonitor(tarvo));
        QTRY_VERIFY_WITH_TIMEOUT(pbx.sim.diagnosticMode(), 10000);

        const QStringList calls{QStringLiteral("0 out 25 dial 77 talk 0.2"), QStringLiteral("0 out 26 dial 78 talk 0.2"),
                                QStringLiteral("0 out 27 dial 79 talk 0.2")};
        QVERIFY(traffic.playScript(calls[0]) != 0);
        QByteArray firstLine;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                char buffer[256];
                const ssize_t got = ::read(reader, buffer, sizeof buffer);
                if (got > 0)
                    firstLine.append(buffer, got);
                return firstLine.contains('\n');
            }(),
            15000);
        const QString printed = QString::fromLocal8Bit(firstLine).section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(QRegularExpression(kPrintedCall).match(printed).hasMatch(), firstLine.constData());
        ::close(reader);
        for (int call = 1; call < calls.size(); ++call) {
            QVERIFY(traffic.playScript(calls[call]) != 0);
            QTRY_COMPARE_WITH_TIMEOUT(tarvo::test::readCallLog(callLog).size(), qsizetype(call + 1), 15000);
        }
        QCOMPARE(tarvo.state(), QProcess::Running);
        QVERIFY(pbx.sim.diagnosticMode());

        ::kill(static_cast<pid_t>(tarvo.processId()), SIGHUP);
        QVERIFY(tarvo.waitForFinished(10000));
        QCOMPARE(tarvo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tarvo.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!pbx.sim.diagnosticMode(), 2000);
        QSettings saved(pbx.settingsFile, QSettings::IniFormat);
        QVERIFY(saved.contains(QStringLiteral("Mindestgesprächsdauer")));
        const QString err = QString::fromUtf8(tarvo.readAllStandardError());
        QCOMPARE(err.count(QStringLiteral("Die Standardausgabe wird nicht mehr gelesen.")), 1);
    }

    // A night appointment an earlier run stored, a few seconds from now on
    // today's weekday: the headless monitor switches the PBX at its time and
    // prints what it did.
    void appointmentSwitchesThePbxToNight()
    {
        SimulatedPbx pbx;
        QVERIFY2(pbx.started, qPrintable(pbx.sim.errorString()));
        pbxsim::PbxSimulator& sim = pbx.sim;
        const QDateTime due = QDateTime::currentDateTime().addSecs(8);
        const QStringList weekdays{"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
        pbx.writeSettings({{QStringLiteral("Termine/Datum7"), weekdays.at(due.date().dayOfWeek() - 1)},
                           {QStringLiteral("Termine/Uhrzeit7"), due.toString(QStringLiteral("hh:mm:ss"))},
                           {QStringLiteral("Termine/Aktion7"), QStringLiteral("Nachtkonfiguration")}});

        QProcess tarvo;
        QVERIFY(pbx.startMonitor(tarvo));
        QTRY_VERIFY_WITH_TIMEOUT(sim.state().night, 40000);
        QVERIFY2(QDateTime::currentDateTime().secsTo(due) < 5, qPrintable(due.toString()));
        QCOMPARE(sim.state().writes.dayNight, 1);
        QString out;
        const QRegularExpression line(QStringLiteral("^\\d\\d:\\d\\d Termin: Nachtkonfiguration$"),
                                      QRegularExpression::MultilineOption);
        QTRY_VERIFY_WITH_TIMEOUT((out += QString::fromUtf8(tarvo.readAllStandardOutput())).contains(line), 5000);

        tarvo.terminate();
        QVERIFY(tarvo.waitForFinished(10000));
        QCOMPARE(tarvo.exitCode(), 0);
        QCOMPARE(sim.state().writes.dayNight, 1);
    }

    // Calls back to back while the base configuration was never read: the
    // monitor does not know the charge answer's layout, but must take the
    // answer whole, or the next call's events go with it and that call is
    // neither printed nor logged.
    void everyCallWithoutTheBaseConfiguration()
    {
        constexpr int kCalls = 20;
        SimulatedPbx pbx;
        QVERIFY2(pbx.started, qPrintable(pbx.sim.errorString()));
        pbxsim::CallTraffic traffic(pbx.sim);
        // As quick as the program's pause after each charge query allows.
        traffic.setUnitIntervalMs(10);
        pbxsim::CallSeries series(pbx.sim, traffic);
        series.setShortTalkDivisor(5);
        const QString callLog = pbx.dir.filePath(QStringLiteral("anrufe.log"));
        pbx.writeSettings({{QStringLiteral("Protokoll"), QStringLiteral("True")},
                           {QStringLiteral("Protokolldatei"), callLog},
                           {QStringLiteral("Start/LoadKonf_Anlage"), QStringLiteral("False")}});

        QProcess tarvo;
        QVERIFY(pbx.startMonitor(tarvo));
        QTRY_VERIFY_WITH_TIMEOUT(pbx.sim.diagnosticMode(), 10000);
        QSignalSpy finished(&series, &pbxsim::CallSeries::finished);
        series.start(kCalls);
        QVERIFY(finished.wait(60000));
        QTRY_COMPARE_WITH_TIMEOUT(tarvo::test::readCallLog(callLog).size(), qsizetype(kCalls), 5000);

        tarvo.terminate();
        QVERIFY(tarvo.waitForFinished(10000));
        QCOMPARE(QString::fromUtf8(tarvo.readAllStandardOutput()).count(QLatin1Char('\n')), kCalls);
    }

    // The signal comes while start-up waits for the PBX (or shows it is not
    // ready), a second one while the shutdown waits after "diagnostic mode
    // off". One signal must end the process; the second must not run the
    // shutdown again.
    void sigtermDuringStartup_data()
    {
        QTest::addColumn<bool>("headless");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QByteArray>("signalAfter");
        QTest::addColumn<int>("delayMs");
        const QByteArray readinessQuery = packet({129, 2, 255, 255});
        const QByteArray baseConfigQuery = packet({129, 10, 255, 255});
        QTest::newRow("headless, silent PBX, readiness wait") << true << true << readinessQuery << 0;
        QTest::newRow("headless, base configuration's wait") << true << false << baseConfigQuery << 0;
        QTest::newRow("windowed, base configuration's wait") << false << false << baseConfigQuery << 0;
        QTest::newRow("windowed, silent PBX, not-ready message open")
            << false << true << packet({131, 2, 2, 0}) << 1000;
    }

    void sigtermDuringStartup()
    {
        QFETCH(bool, headless);
        QFETCH(bool, silent);
        QFETCH(QByteArray, signalAfter);
        QFETCH(int, delayMs);
        SimulatedPbx pbx(silent);
        QVERIFY2(pbx.started, qPrintable(pbx.sim.errorString()));
        pbxsim::PbxSimulator& sim = pbx.sim;
        pbx.writeSettings({{QStringLiteral("Start/LoadKonf_Anlage"), QStringLiteral("True")},
                           {QStringLiteral("Start/LoadKosten"), QStringLiteral("True")},
                           {QStringLiteral("Start/LoadKonf_EG"), QStringLiteral("True")}});
        const QString& settingsFile = pbx.settingsFile;

        QProcess tarvo;
        QProcessEnvironment env = headlessEnvironment();
        if (!headless)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        tarvo.setProcessEnvironment(env);
        const QByteArray diagOff = packet({3, 221, 1, 0, 131, 0, 0, 0});
        int signalsSent = 0;
        QObject::connect(&sim, &pbxsim::PbxSimulator::messageReceived, &tarvo, [&](const QByteArray& message) {
            if (message == signalAfter && signalsSent == 0) {
                ++signalsSent;
                QTimer::singleShot(delayMs, &tarvo, &QProcess::terminate);
            } else if (message == diagOff && signalsSent == 1) {
                ++signalsSent;
                tarvo.terminate();
            }
        });
        QStringList arguments{QStringLiteral("--settings"), settingsFile};
        if (headless)
            arguments.prepend(QStringLiteral("--headless"));
        tarvo.start(QStringLiteral(TARVO_PATH), arguments);
        QVERIFY(tarvo.waitForStarted());

        QTRY_VERIFY_WITH_TIMEOUT(signalsSent > 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(tarvo.state() == QProcess::NotRunning, 5000);
        QCOMPARE(signalsSent, 2);
        // On a loaded machine the second signal may come after the program
        // has put the default handler back at its very end; then it ends the
        // process by the signal, after the one shutdown checked below.
        if (tarvo.exitStatus() == QProcess::NormalExit)
            QCOMPARE(tarvo.exitCode(), 0);
        QTest::qWait(50); // whatever the process wrote last reaches the simulator
        QCOMPARE(sim.received().count(diagOff), 1);
        QVERIFY(!sim.diagnosticMode());
        const QString err = QString::fromUtf8(tarvo.readAllStandardError());
        QVERIFY2(!err.contains(QStringLiteral("Port ist bereits geschlossen")), qPrintable(err));
        QVERIFY2(!err.contains(QStringLiteral("Tarvo überwacht")), qPrintable(err));
        QSettings saved(settingsFile, QSettings::IniFormat);
        QVERIFY(saved.contains(QStringLiteral("Mindestgesprächsdauer")));
    }

    // German whatever the user's locale, Qt's own lines included.
    void helpAndVersionWithoutDisplay()
    {
        QProcessEnvironment env = headlessEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        QProcess tarvo;
        tarvo.setProcessEnvironment(env);

        tarvo.start(QStringLiteral(TARVO_PATH), {QStringLiteral("--version")});
        QVERIFY(tarvo.waitForFinished(10000));
        QCOMPARE(tarvo.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(tarvo.readAllStandardOutput()).trimmed(),
                 QStringLiteral("Tarvo ") + tarvo::test::shownProjectVersion());

        tarvo.start(QStringLiteral(TARVO_PATH), {QStringLiteral("--help")});
        QVERIFY(tarvo.waitForFinished(10000));
        QCOMPARE(tarvo.exitCode(), 0);
        const QString help = QString::fromUtf8(tarvo.readAllStandardOutput());
        QVERIFY2(help.contains(tarvo::test::kDescription), qPrintable(help));
        for (const char* english : {"Usage:", "Options:", "Displays"})
            QVERIFY2(!help.contains(QLatin1String(english)), qPrintable(help));
        QVERIFY2(help.contains(QStringLiteral("--debuglog")), qPrintable(help));
    }

    // A wrong command line is refused before any window system is touched:
    // on a machine without a display too, windowed or headless, in German.
    void wrongCommandLineWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("named");
        QTest::newRow("unknown option") << QStringList{"--bogus-option"} << "bogus-option";
        QTest::newRow("value missing") << QStringList{"--settings"} << "settings";
        QTest::newRow("stray word") << QStringList{"--debuglog", "pbx.conf"} << "pbx.conf";
        QTest::newRow("stray word, headless") << QStringList{"--headless", "pbx.conf"} << "pbx.conf";
    }
    void wrongCommandLineWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, named);
        QProcessEnvironment env = headlessEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        QProcess tarvo;
        tarvo.setProcessEnvironment(env);
        tarvo.start(QStringLiteral(TARVO_PATH), arguments);
        QVERIFY(tarvo.waitForFinished(10000));
        const QString err = QString::fromUtf8(tarvo.readAllStandardError());
        QCOMPARE(tarvo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tarvo.exitCode(), 1);
        QVERIFY2(err.contains(named) && err.contains(QStringLiteral("„tarvo --help“ listet die Optionen.")),
                 qPrintable(err));
        for (const char* english : {"Unknown", "Missing", "Unexpected", "platform plugin"})
            QVERIFY2(!err.contains(QLatin1String(english)), qPrintable(err));
        QVERIFY(tarvo.readAllStandardOutput().isEmpty());
    }

    // --list-ports needs no display: each line names a device file and the
    // last one the settings line for the first, or standard error says
    // there is none.
    void listPortsWithoutDisplay()
    {
        QProcess tarvo;
        tarvo.setProcessEnvironment(headlessEnvironment());
        tarvo.start(QStringLiteral(TARVO_PATH), {QStringLiteral("--list-ports")});
        QVERIFY(tarvo.waitForFinished(10000));
        QCOMPARE(tarvo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tarvo.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(tarvo.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        const QString err = QString::fromUtf8(tarvo.readAllStandardError());
        if (lines.isEmpty()) {
            QVERIFY2(err.contains(QStringLiteral("Keine seriellen Schnittstellen gefunden.")), qPrintable(err));
            return;
        }
        QVERIFY2(lines.size() >= 2, qPrintable(lines.join(u'|')));
        for (const QString& line : lines.first(lines.size() - 1))
            QVERIFY2(line.startsWith(QStringLiteral("/dev/")), qPrintable(line));
        const QString firstPort = lines.front().section(u' ', 0, 0);
        QCOMPARE(lines.back(),
                 QStringLiteral("In /etc/tarvo/tarvo.conf unter [General] eintragen: ComDevice=") + firstPort);
    }

        // --debuglog: from the first readiness answer on, every message read is a
    // line of the debug log, and standard error says where that is.
    void debugLogFromTheCommandLine()
    {
        SimulatedPbx pbx;
        QVERIFY2(pbx.started, qPrintable(pbx.sim.errorString()));
        pbxsim::PbxSimulator& sim = pbx.sim;
        pbx.writeSettings();
        QProcessEnvironment env = headlessEnvironment();
        env.insert(QStringLiteral("XDG_STATE_HOME"), pbx.dir.path());
        QProcess tarvo;
        QVERIFY(pbx.startMonitor(tarvo, env, {QStringLiteral("--debuglog")}));
        QTRY_VERIFY_WITH_TIMEOUT(sim.diagnosticMode(), 10000);
        tarvo.terminate();
        QVERIFY(tarvo.waitForFinished(10000));

        const QString logPath = pbx.dir.filePath(QStringLiteral("Tarvo/tarvo.deb"));
        const QString err = QString::fromUtf8(tarvo.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("Debug-Logdatei %1 aktiviert.").arg(logPath)), qPrintable(err));
        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"));
        QVERIFY2(lines.size() >= 3, qPrintable(lines.join(QLatin1Char('|'))));
        QCOMPARE(lines.front(), QString()); // where this run's lines begin
        const QRegularExpression readiness(QStringLiteral("^.+:\\d\\d 81 12 00 00 {14}Quittung Bereitschaft$"));
        QVERIFY2(lines[1].contains(readiness), qPrintable(lines[1]));
    }

    // --debuglog where no file can be written (a device that takes
    // nothing): said once, and the monitor runs on without a line from Qt
    // for every message read.
    void debugLogOnADevice()
    {
        SimulatedPbx pbx;
        QVERIFY2(pbx.started, qPrintable(pbx.sim.errorString()));
        pbx.writeSettings();
        const QString logPath = pbx.dir.filePath(QStringLiteral("Tarvo/tarvo.deb"));
        QVERIFY(QDir().mkpath(QFileInfo(logPath).absolutePath()));
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), logPath));
        QProcessEnvironment env = headlessEnvironment();
        env.insert(QStringLiteral("XDG_STATE_HOME"), pbx.dir.path());
        QProcess tarvo;
        QVERIFY(pbx.startMonitor(tarvo, env, {QStringLiteral("--debuglog")}));
        QTRY_VERIFY_WITH_TIMEOUT(pbx.sim.diagnosticMode(), 10000);
        tarvo.terminate();
        QVERIFY(tarvo.waitForFinished(10000));
        QCOMPARE(tarvo.exitCode(), 0);
        const QString err = QString::fromUtf8(tarvo.readAllStandardError());
        QVERIFY2(err.count(QStringLiteral("Die Debug-Logdatei")) == 1 && !err.contains(QStringLiteral("seek")),
                 qPrintable(err));
    }

    // The service at boot: the adapter comes after the monitor started. It
    // says once that the device is missing, waits, and monitors once it is
    // there.
    void lateAdapterIsWaitedFor()
    {
        SimulatedPbx pbx;
        QVERIFY2(pbx.started, qPrintable(pbx.sim.errorString()));
        pbx.sim.stop();
        QVERIFY(!QFileInfo::exists(pbx.link));
        pbx.writeSettings();
        QProcess tarvo;
        QVERIFY(pbx.startMonitor(tarvo));
        QTest::qWait(4000); // past the first attempt again
        QCOMPARE(tarvo.state(), QProcess::Running);
        QString waiting = QString::fromUtf8(tarvo.readAllStandardError());
        QVERIFY2(waiting.contains(QStringLiteral("Tarvo wartet auf die serielle Schnittstelle."))
                     && !waiting.contains(QStringLiteral("Tarvo überwacht")),
                 qPrintable(waiting));

        QVERIFY2(pbx.sim.start(pbx.link), qPrintable(pbx.sim.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(pbx.sim.diagnosticMode(), 10000);
        tarvo.terminate();
        QVERIFY(tarvo.waitForFinished(10000));
        QCOMPARE(tarvo.exitCode(), 0);
        const QString err = waiting + QString::fromUtf8(tarvo.readAllStandardError());
        QCOMPARE(err.count(QStringLiteral("Die Gerätedatei %1 gibt es nicht.").arg(pbx.link)), 1);
        QVERIFY2(err.contains(QStringLiteral("Tarvo versucht es alle 3 Sekunden wieder."))
                     && err.contains(QStringLiteral("%1 ist jetzt da").arg(pbx.link)),
                 qPrintable(err));
    }

    // A settings file there that cannot be read is named with the reason,
    // not taken for settings without a port.
    void unreadableSettingsSaySo_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder") << "folder" << "es ist ein Ordner, keine Datei";
        // Opening it would wait for a writer for ever.
        QTest::newRow("a named pipe") << "pipe" << "es ist eine benannte Pipe (FIFO), keine Datei";
        QTest::newRow("mode 600, another user's") << "mode" << "keine Leseberechtigung (Eigentümer „";
    }
    void unreadableSettingsSaySo()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, reason);
        SimulatedPbx pbx;
        const QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--settings"), pbx.settingsFile};
        QProcess tarvo;
        if (obstacle == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(pbx.settingsFile));
            QVERIFY(pbx.startMonitor(tarvo));
        } else if (obstacle == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(QFile::encodeName(pbx.settingsFile).constData(), 0600), 0);
            QVERIFY(pbx.startMonitor(tarvo));
        } else {
            pbx.writeSettings();
            // Not readable by the user the monitor runs as.
            QVERIFY(QFile::setPermissions(pbx.settingsFile,
                                          ::geteuid() == 0 ? QFile::ReadOwner | QFile::WriteOwner : QFile::Permissions{}));
            startAsAnotherUser(tarvo, arguments, pbx.dir.path());
            QVERIFY(tarvo.waitForStarted());
        }
        QVERIFY(tarvo.waitForFinished(10000));
        QCOMPARE(tarvo.exitCode(), 2);
        const QString err = QString::fromUtf8(tarvo.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("Die Einstellungen in \"%1\" können nicht gelesen werden: %2")
                                  .arg(pbx.settingsFile, reason)),
                 qPrintable(err));
        QVERIFY2(!err.contains(QStringLiteral("8002")), qPrintable(err));
    }

    // A value the monitor cannot read is named on standard error, and the
    // settings stored after it still hold: the call log is kept. The value
    // stays as stored.
    void faultyValueIsNamedAndTheRestHolds()
    {
        SimulatedPbx pbx;
        QVERIFY2(pbx.started, qPrintable(pbx.sim.errorString()));
        pbxsim::CallTraffic traffic(pbx.sim);
        traffic.setTiming(pbxsim::CallTiming{50, 100, 150, 50});
        const QString log = pbx.dir.filePath(QStringLiteral("anrufe.txt"));
        pbx.writeSettings({{QStringLiteral("DiagReaktivierung"), QStringLiteral("ja")},
                           {QStringLiteral("Protokoll"), QStringLiteral("True")},
                           {QStringLiteral("Protokolldatei"), log}});

        QProcess tarvo;
        QVERIFY(pbx.startMonitor(tarvo));
        QTRY_VERIFY_WITH_TIMEOUT(pbx.sim.diagnosticMode(), 10000);
        QVERIFY(traffic.playScript(QStringLiteral("0 out 25 via 2 dial 77 tone talk 0.2")) != 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(log).size() > 0, 10000);
        tarvo.terminate(); // SIGTERM
        QVERIFY(tarvo.waitForFinished(10000));
        QCOMPARE(tarvo.exitCode(), 0);
        const QString err = QString::fromUtf8(tarvo.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral(
                     "Warnung: Einstellung „DiagReaktivierung“: „ja“ ist kein gültiger Wert, es gilt „False“.")),
                 qPrintable(err));
        QCOMPARE(QSettings(pbx.settingsFile, QSettings::IniFormat).value(QStringLiteral("DiagReaktivierung")).toString(),
                 QStringLiteral("ja"));
    }

    // A device the monitor may not open: said once with the group to join,
    // tried again every 30 s; stopped without ever having had it, the run
    // ends with status 3, so the service shows as failed.
    void refusedDeviceIsTriedUntilStopped()
    {
        SimulatedPbx pbx;
        QVERIFY2(pbx.started, qPrintable(pbx.sim.errorString()));
        pbx.writeSettings();
        QProcess tarvo;
        if (::geteuid() != 0) // root's pseudo-terminal is not open to "nobody" anyway
            QVERIFY(QFile::setPermissions(pbx.link, {}));
        startAsAnotherUser(tarvo, {QStringLiteral("--headless"), QStringLiteral("--settings"), pbx.settingsFile},
                           pbx.dir.path());
        QVERIFY(tarvo.waitForStarted());
        QString err;
        QTRY_VERIFY_WITH_TIMEOUT((err += QString::fromUtf8(tarvo.readAllStandardError()))
                                     .contains(QStringLiteral("Tarvo wartet auf die serielle Schnittstelle.")),
                                 10000);
        QVERIFY2(!err.contains(QStringLiteral("Tarvo überwacht")), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral(" 8010: Keine Berechtigung, %1 zu öffnen").arg(pbx.link))
                     && err.contains(QStringLiteral("Tarvo versucht es alle 30 Sekunden wieder.")),
                 qPrintable(err));
        QVERIFY2(!err.contains(QStringLiteral("nicht bereit")), qPrintable(err));
        tarvo.terminate();
        QVERIFY(tarvo.waitForFinished(10000));
        QCOMPARE(tarvo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tarvo.exitCode(), 3);
        err += QString::fromUtf8(tarvo.readAllStandardError());
        QVERIFY2(!err.contains(QStringLiteral("Port ist bereits geschlossen")), qPrintable(err));
    }

    // A second monitor on the same PBX, one started with the link's name
    // and one with the device behind it: the second finds the port taken,
    // says so and waits, and takes the PBX over once the first has ended.
    void secondMonitorOnOnePbxWaitsForTheFirst()
    {
        SimulatedPbx pbx;
        QVERIFY2(pbx.started, qPrintable(pbx.sim.errorString()));
        pbx.writeSettings();
        QProcess first;
        QVERIFY(pbx.startMonitor(first));
        QTRY_VERIFY_WITH_TIMEOUT(pbx.sim.diagnosticMode(), 10000);
        const QByteArray readinessQuery = packet({129, 2, 255, 255});
        QCOMPARE(pbx.sim.received().count(readinessQuery), 1);

        const QString otherSettings = pbx.dir.filePath(QStringLiteral("second.conf"));
        {
            QSettings s(otherSettings, QSettings::IniFormat);
            s.setValue(QStringLiteral("ComPort"), QStringLiteral("1"));
            s.setValue(QStringLiteral("ComDevice"), pbx.sim.devicePath());
        }
        QProcess second;
        second.setProcessEnvironment(headlessEnvironment());
        second.start(QStringLiteral(TARVO_PATH),
                     {QStringLiteral("--headless"), QStringLiteral("--settings"), otherSettings});
        QVERIFY(second.waitForStarted());
        QString err;
        QTRY_VERIFY_WITH_TIMEOUT((err += QString::fromUtf8(second.readAllStandardError()))
                                     .contains(QStringLiteral("Tarvo wartet auf die serielle Schnittstelle.")),
                                 10000);
        QVERIFY2(err.contains(QStringLiteral(" 8005: %1 wird bereits von einem anderen Programm benutzt, vielleicht "
                                             "von einem zweiten Tarvo. Tarvo versucht es alle 3 Sekunden wieder.")
                                  .arg(pbx.sim.devicePath()))
                     && !err.contains(QStringLiteral("Tarvo überwacht")),
                 qPrintable(err));
        QCOMPARE(pbx.sim.received().count(readinessQuery), 1);

        first.terminate();
        QVERIFY(first.waitForFinished(10000));
        // The first switched diagnostic mode off before it let go of the
        // port, so it is on again only by the second, after its query.
        QTRY_VERIFY_WITH_TIMEOUT(pbx.sim.received().count(readinessQuery) == 2 && pbx.sim.diagnosticMode(), 10000);
        second.terminate();
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 0);
        err += QString::fromUtf8(second.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("%1 ist jetzt da").arg(pbx.sim.devicePath())), qPrintable(err));
    }

    // A setting that names no serial device: said in German, never claimed
    // to be monitored, and tried again, so a name that comes to be the
    // PBX's device (a link made when the adapter is plugged in) is taken.
    void noSerialDeviceIsSaidAndTriedAgain_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("/dev/null") << "null";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a plain file, then the link to the PBX") << "file";
    }
    void noSerialDeviceIsSaidAndTriedAgain()
    {
        QFETCH(QString, obstacle);
        SimulatedPbx pbx;
        QVERIFY2(pbx.started, qPrintable(pbx.sim.errorString()));
        QString device = pbx.link;
        if (obstacle == QLatin1String("null")) {
            device = QStringLiteral("/dev/null");
        } else if (obstacle == QLatin1String("folder")) {
            device = pbx.dir.path();
        } else {
            pbx.sim.stop();
            QFile file(pbx.link);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        pbx.writeSettings({{QStringLiteral("ComDevice"), device}});
        QProcess tarvo;
        QVERIFY(pbx.startMonitor(tarvo));
        QString err;
        QTRY_VERIFY_WITH_TIMEOUT((err += QString::fromUtf8(tarvo.readAllStandardError()))
                                     .contains(QStringLiteral("Tarvo wartet auf die serielle Schnittstelle.")),
                                 10000);
        QVERIFY2(err.contains(QStringLiteral(" 8010: %1 ist keine serielle Schnittstelle. Tarvo versucht es alle 3 "
                                             "Sekunden wieder.")
                                  .arg(device))
                     && !err.contains(QStringLiteral("Tarvo überwacht")) && !err.contains(QStringLiteral("ioctl")),
                 qPrintable(err));
        if (obstacle == QLatin1String("file")) {
            QVERIFY(QFile::remove(pbx.link));
            QVERIFY2(pbx.sim.start(pbx.link), qPrintable(pbx.sim.errorString()));
            QTRY_VERIFY_WITH_TIMEOUT(pbx.sim.diagnosticMode(), 10000);
        }
        QCOMPARE(tarvo.state(), QProcess::Running);
        tarvo.terminate();
        QVERIFY(tarvo.waitForFinished(10000));
        QCOMPARE(tarvo.exitCode(), 0);
        err += QString::fromUtf8(tarvo.readAllStandardError());
        QCOMPARE(err.count(QStringLiteral("ist keine serielle Schnittstelle")), 1);
    }

    // The windowed program told to end where nobody clicks: the line has
    // gone (the simulator ended with the same Ctrl+C), or the adapter is
    // missing and the start-up asks for another port. It ends, without a
    // box holding it.
    void windowedEndsAtSignalWithoutPort_data()
    {
        QTest::addColumn<bool>("adapterMissing");
        QTest::addColumn<int>("signal");
        QTest::newRow("line gone, SIGINT") << false << SIGINT;
        QTest::newRow("line gone, SIGTERM") << false << SIGTERM;
        QTest::newRow("line gone, SIGHUP") << false << SIGHUP;
        QTest::newRow("adapter missing, SIGTERM") << true << SIGTERM;
    }
    void windowedEndsAtSignalWithoutPort()
    {
        QFETCH(bool, adapterMissing);
        QFETCH(int, signal);
        SimulatedPbx pbx;
        QVERIFY2(pbx.started, qPrintable(pbx.sim.errorString()));
        if (adapterMissing)
            pbx.sim.stop();
        pbx.writeSettings();
        QProcess tarvo;
        QProcessEnvironment env = headlessEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        tarvo.setProcessEnvironment(env);
        tarvo.start(QStringLiteral(TARVO_PATH), {QStringLiteral("--settings"), pbx.settingsFile});
        QVERIFY(tarvo.waitForStarted());
        if (adapterMissing) {
            QTest::qWait(2000); // the message, then the options
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(pbx.sim.diagnosticMode(), 10000);
            pbx.sim.stop();
            QTest::qWait(500);
        }
        QCOMPARE(tarvo.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(tarvo.processId()), signal);
        QVERIFY2(tarvo.waitForFinished(10000), "a box holds the process");
        QCOMPARE(tarvo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tarvo.exitCode(), 0);
    }

    void firstStartSaysWhatToSet()
    {
        QTemporaryDir dir;
        QProcess tarvo;
        tarvo.setProcessEnvironment(headlessEnvironment());
        tarvo.start(QStringLiteral(TARVO_PATH),
                    {QStringLiteral("--headless"), QStringLiteral("--settings"), dir.filePath(QStringLiteral("neu.conf"))});
        QVERIFY(tarvo.waitForFinished(10000));
        QCOMPARE(tarvo.exitCode(), 2);
        const QString err = QString::fromUtf8(tarvo.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("\"ComPort\"")), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TestE2eHeadless)
#include "test_e2e_headless.moc"
