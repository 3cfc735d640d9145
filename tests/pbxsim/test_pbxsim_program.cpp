// The tarvo-pbxsim program as users and scripts run it.

#include "EventReader.h"
#include "HostFraming.h"
#include "HostPort.h"

#include "pbxsim/Bytes.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using pbxsim::bytes;

namespace {

// The host message that switches diagnostic mode on; in these runs no traffic starts before it
// arrives.
const QByteArray kDiagnosticOn = bytes({3, 221, 0, 105, 131, 90, 150, 165});

struct Finished
{
    // Left at -1, with empty stderr, for a run that hung or did not exit normally.
    int exitCode = -1;
    QByteArray stderrText;
};

// For runs that end by themselves: bad arguments.
Finished runToEnd(const QStringList& args)
{
    QProcess sim;
    sim.start(QStringLiteral(TARVO_PBXSIM_PATH), args);
    // A run still going after 10 s or killed by a signal returns the default Finished, whose -1
    // fails every comparison with exit code 2.
    if (!sim.waitForFinished(10000) || sim.exitStatus() != QProcess::NormalExit)
        return {};
    return {sim.exitCode(), sim.readAllStandardError()};
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // True only when the whole content was written.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void servesUntilSignalled_data();
    void servesUntilSignalled();
    void requiresLink();
    void scriptMistakesNameFileAndLine_data();
    void scriptMistakesNameFileAndLine();
    void badOptionValues_data();
    void badOptionValues();
    void trafficWaitsForDiagnosticMode_data();
    void trafficWaitsForDiagnosticMode();
    void firmwareAndNightOptions_data();
    void firmwareAndNightOptions();
};

void TestProgram::servesUntilSignalled_data()
{
    QTest::addColumn<QStringList>("extraArgs");
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("answers");

    // Both signals must end the program normally with exit code 0 and remove its link; --silent
    // also keeps it from answering.
    QTest::newRow("answering, SIGTERM") << QStringList {} << SIGTERM << true;
    QTest::newRow("silent, SIGINT") << QStringList {"--silent"} << SIGINT << false;
}

void TestProgram::servesUntilSignalled()
{
    QFETCH(QStringList, extraArgs);
    QFETCH(int, signalNumber);
    QFETCH(bool, answers);

    QTemporaryDir dir;
    const QString link = dir.filePath("pbx");
    QProcess sim;
    sim.setProcessChannelMode(QProcess::SeparateChannels);
    // --log makes the program print each received message as hex on stdout, which the test waits
    // for below.
    sim.start(QStringLiteral(TARVO_PBXSIM_PATH), QStringList {"--link", link, "--log"} + extraArgs);
    QVERIFY(sim.waitForStarted());
    // The link appears only once the simulator is ready, so the port is opened only after it
    // exists.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(link).isSymLink(), 10000);

    HostPort host;
    QVERIFY(host.open(link));
    QVERIFY(host.write(bytes({129, 2, 255, 255})));

    QByteArray log;
    // stdout is gathered across retries, since the log line can be split between two reads.
    QTRY_VERIFY_WITH_TIMEOUT((log += sim.readAllStandardOutput()).contains("81 02 ff ff\n"), 10000);
    if (answers) {
        QVERIFY(host.waitForBytes(4));
        QCOMPARE(host.data(), bytes({129, 18, 0, 0}));
    } else {
        // The log line is written after any answer, so an answer would be
        // on its way already; give the pty a moment to deliver it.
        QTest::qWait(300);
        QCOMPARE(host.data(), QByteArray());
    }

    QCOMPARE(::kill(static_cast<pid_t>(sim.processId()), signalNumber), 0);
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
    QVERIFY(!QFileInfo(link).isSymLink());
}

void TestProgram::requiresLink()
{
    QProcess sim;
    sim.start(QStringLiteral(TARVO_PBXSIM_PATH), QStringList {"--log"});
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QVERIFY(sim.exitCode() != 0);
    // The message on stderr has to name the missing option.
    QVERIFY(sim.readAllStandardError().contains("--link"));
}

void TestProgram::scriptMistakesNameFileAndLine_data()
{
    QTest::addColumn<QByteArray>("script"); // none: the file is missing
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("unknown action") << QByteArray("# calls\n0 led 1\n2 dance 22\n") << QByteArray("calls.txt, Zeile 3: unbekannte Aktion „dance“");
    QTest::newRow("bad terminal") << QByteArray("\n\n\n\n1 loop 29 on\n") << QByteArray("calls.txt, Zeile 5: Teilnehmer „29“");
    QTest::newRow("missing file") << QByteArray() << QByteArray("calls.txt: kann nicht gelesen werden");
}

void TestProgram::scriptMistakesNameFileAndLine()
{
    QFETCH(QByteArray, script);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath("calls.txt");
    // An empty script column means no file is written, for the missing-file row.
    if (!script.isEmpty())
        QVERIFY(writeFile(path, script));
    const Finished run = runToEnd({"--link", dir.filePath("pbx"), "--script", path});
    // Bad input ends with exit code 2, and no link may remain.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.stderrText.contains(expected), run.stderrText.constData());
    QVERIFY(!QFileInfo(dir.filePath("pbx")).isSymLink());
}

void TestProgram::badOptionValues_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("mentions");

    // Every bad value must end the run with exit code 2 and a message naming its option.
    QTest::newRow("random, none a minute") << QStringList {"--random", "0"} << QByteArray("--random");
    QTest::newRow("random, not a number") << QStringList {"--random", "many"} << QByteArray("--random");
    QTest::newRow("seed, negative") << QStringList {"--random", "5", "--seed", "-1"} << QByteArray("--seed");
    QTest::newRow("flood, nothing") << QStringList {"--flood", "0"} << QByteArray("--flood");
    QTest::newRow("calls, none") << QStringList {"--calls", "0"} << QByteArray("--calls");
    QTest::newRow("unit, zero seconds") << QStringList {"--unit-seconds", "0"} << QByteArray("--unit-seconds");
    QTest::newRow("firmware, one minor digit") << QStringList {"--firmware", "1.9"} << QByteArray("--firmware");
    QTest::newRow("firmware, not a version") << QStringList {"--firmware", "new"} << QByteArray("--firmware");
}

void TestProgram::badOptionValues()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, mentions);

    QTemporaryDir dir;
    const Finished run = runToEnd(QStringList {"--link", dir.filePath("pbx")} + args);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.stderrText.contains(mentions), run.stderrText.constData());
}

void TestProgram::trafficWaitsForDiagnosticMode_data()
{
    using namespace ev;
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("script"); // written to a file for --script
    // An empty list marks the random row, which is checked by its logged delay instead.
    QTest::addColumn<Events>("expected"); // none: any call, within 3 s

    QTest::newRow("script")
        << QStringList {} << QByteArray("0 led 1\n0.3 ring 23 on\n0.3 ring 23 off\n")
        << Events {value(7, 1), ring(23, true), ring(23, false)};
    Events flood;
    for (int i = 0; i < 6; ++i)
        flood.append(loop(28, i % 2 == 0));
    QTest::newRow("flood") << QStringList {"--flood", "6"} << QByteArray() << flood;
    // --log is needed so the delay the simulator drew can be read from stdout.
    QTest::newRow("random") << QStringList {"--random", "30", "--seed", "5", "--log"} << QByteArray() << Events {};
    // The first call of the series, whole; the second waits for the charge
    // query after the first, which nobody sends here.
    QTest::newRow("calls")
        << QStringList {"--calls", "2"} << QByteArray()
        << Events {loop(21, true), matrix(Kanal1, 21, true), pulse(21, 0), pulse(21, 1), pulse(21, 0), pulse(21, 0),
               matrix(Amt1, 21, true), matrix(Kanal1, 21, false), matrix(Amt1, 21, false), loop(21, false)};
}

void TestProgram::trafficWaitsForDiagnosticMode()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, script);
    QFETCH(Events, expected);

    QTemporaryDir dir;
    const QString link = dir.filePath("pbx");
    // The script is written to calls.txt and passed with --script.
    if (!script.isEmpty()) {
        QVERIFY(writeFile(dir.filePath("calls.txt"), script));
        args += QStringList {"--script", dir.filePath("calls.txt")};
    }
    QProcess sim;
    sim.start(QStringLiteral(TARVO_PBXSIM_PATH), QStringList {"--link", link} + args);
    QVERIFY(sim.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(link).isSymLink(), 10000);

    HostPort host;
    EventReader reader(host);
    QVERIFY(host.open(link));
    // For half a second after opening nothing may arrive, since traffic waits for diagnostic mode.
    QTest::qWait(500);
    QCOMPARE(host.data(), QByteArray());

    // Forgets anything read so far, so the events checked below are those after kDiagnosticOn.
    reader.clear();
    QVERIFY(host.write(kDiagnosticOn));
    if (expected.isEmpty()) {
        // Timed by the delay the simulator drew, which a busy machine can't
        // stretch; the call must not come before it.
        QVERIFY(reader.waitForEvents(1, 30000));
        // MultilineOption makes ^ and $ match at each line of the gathered log.
        const QRegularExpression drawn(QStringLiteral("^first random call in (\\d+) ms$"),
            QRegularExpression::MultilineOption);
        QString log;
        QRegularExpressionMatch delay;
        QVERIFY(QTest::qWaitFor(
            [&] {
                log += QString::fromLatin1(sim.readAllStandardOutput());
                delay = drawn.match(log);
                return delay.hasMatch();
            },
            30000));
        const qint64 delayMs = delay.captured(1).toLongLong();
        // The drawn delay is at most 3 s and the first event must not come before it; a delay of
        // 1200 ms with the first event at 1150 ms fails.
        QVERIFY2(delayMs <= 3000 && reader.arrivalsMs().first() >= delayMs,
            qPrintable(QStringLiteral("drawn for %1 ms, came after %2 ms").arg(delayMs).arg(reader.arrivalsMs().first())));
        const Event first = reader.events().first();
        // The call must open with a code 3 or code 4 event, the codes of the ring and loop lines
        // in the event tests.
        QVERIFY((first.code == 3 || first.code == 4) && first.third == 1);
    } else {
        QVERIFY(reader.waitForEvents(expected.size()));
        // After the expected count arrived, a further 300 ms lets any surplus event reach the
        // comparison.
        QTest::qWait(300); // anything extra would be on its way by now
        QCOMPARE(reader.events(), expected);
    }
    QVERIFY(reader.framingOk());

    // terminate sends SIGTERM, which must end the run with exit code 0.
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitCode(), 0);
}

void TestProgram::firmwareAndNightOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("basePackets");
    QTest::addColumn<int>("mode"); // 1 night, 0 day

    // --firmware sets the version in the first answer and the number of its packets: 39 for the
    // default 2.0, 36 for 1.93, 32 for 1.92; --night sets the mode to 1.
    QTest::newRow("defaults") << QStringList {} << 2 << 0 << 39 << 0;
    QTest::newRow("1.93 at night") << QStringList {"--firmware", "1.93", "--night"} << 1 << 93 << 36 << 1;
    QTest::newRow("1.92") << QStringList {"--firmware", "1.92"} << 1 << 92 << 32 << 0;
}

void TestProgram::firmwareAndNightOptions()
{
    QFETCH(QStringList, args);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, basePackets);
    QFETCH(int, mode);

    QTemporaryDir dir;
    const QString link = dir.filePath("pbx");
    QProcess sim;
    sim.start(QStringLiteral(TARVO_PBXSIM_PATH), QStringList {"--link", link} + args);
    QVERIFY(sim.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(link).isSymLink(), 10000);

    HostPort host;
    QVERIFY(host.open(link));
    // Two requests in one write: a 4-byte one and the 8-byte day/night query from the day and
    // night tests.
    QVERIFY(host.write(bytes({129, 10, 255, 255, 3, 204, 6, 7, 129, 255, 0, 0})));
    // Packets are four bytes, and the day/night answer takes two, so the default needs (39 + 2) *
    // 4 = 164 bytes.
    QVERIFY(host.waitForBytes((basePackets + 2) * 4));
    const QList<ReadMessage> answers = readMessages(host.data());
    QCOMPARE(answers.size(), 2);
    QCOMPARE(answers[0].packets.size(), basePackets);
    // Bytes four and five of the first payload carry the major and minor version.
    QCOMPARE(int(static_cast<quint8>(answers[0].payload.at(4))), major);
    QCOMPARE(int(static_cast<quint8>(answers[0].payload.at(5))), minor);
    QCOMPARE(answers[1].payload, bytes({204, 8, 7, mode}));

    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestProgram)
#include "test_pbxsim_program.moc"
