// The headless monitor as a user runs it: a process without windows, calls
// on standard output, and a clean shutdown on SIGTERM; help and version
// without a display.
#include "pbxsim/CallTraffic.h"
#include "pbxsim/PbxSimulator.h"
#include "program_identity_expected.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

QProcessEnvironment headlessEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("TARVO_COM1"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    return env;
}

} // namespace

class TestE2eHeadless : public QObject {
    Q_OBJECT

private slots:
    void monitorsCallsAndShutsDownOnSigterm()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("pbx"));
        pbxsim::PbxSimulator sim;
        QVERIFY2(sim.start(link), qPrintable(sim.errorString()));
        pbxsim::CallTraffic traffic(sim);
        traffic.setTiming(pbxsim::CallTiming{50, 100, 150, 50});
        const QString settingsFile = dir.filePath(QStringLiteral("tarvo.conf"));
        {
            QSettings s(settingsFile, QSettings::IniFormat);
            s.setValue(QStringLiteral("ComPort"), QStringLiteral("1"));
            s.setValue(QStringLiteral("ComDevice"), link);
        }

        QProcess tarvo;
        tarvo.setProcessEnvironment(headlessEnvironment());
        tarvo.start(QStringLiteral(TARVO_PATH), {QStringLiteral("--headless"), QStringLiteral("--settings"), settingsFile});
        QVERIFY(tarvo.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(sim.diagnosticMode(), 10000);

        QVERIFY(traffic.playScript(QStringLiteral("0 out 25 via 2 dial 77 tone talk 2")) != 0);
        QTRY_VERIFY_WITH_TIMEOUT(tarvo.bytesAvailable() > 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(tarvo.canReadLine(), 2000);
        const QString line = QString::fromUtf8(tarvo.readLine()).trimmed();
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d 25 Out 77$")).match(line).hasMatch(), qPrintable(line));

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
