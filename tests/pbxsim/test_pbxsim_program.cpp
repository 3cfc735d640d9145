// The tarvo-pbxsim program as users and scripts run it.

#include "HostPort.h"

#include "pbxsim/Bytes.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using pbxsim::bytes;

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void servesUntilSignalled_data();
    void servesUntilSignalled();
    void requiresLink();
};

void TestProgram::servesUntilSignalled_data()
{
    QTest::addColumn<QStringList>("extraArgs");
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("answers");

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
    sim.start(QStringLiteral(TARVO_PBXSIM_PATH), QStringList {"--link", link, "--log"} + extraArgs);
    QVERIFY(sim.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(link).isSymLink(), 10000);

    HostPort host;
    QVERIFY(host.open(link));
    QVERIFY(host.write(bytes({129, 2, 255, 255})));

    QByteArray log;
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
    QVERIFY(sim.readAllStandardError().contains("--link"));
}

QTEST_GUILESS_MAIN(TestProgram)
#include "test_pbxsim_program.moc"
