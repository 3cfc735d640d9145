// Start-up and shutdown over a real pseudo-terminal, with the simulated PBX
// on the other end.
#include "clock.h"
#include "pbxsim/PbxSimulator.h"
#include "program.h"
#include "prompts.h"
#include "qt_serial_device.h"
#include "simulated_pbx_rig.h"
#include "settings_backend.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

using namespace tarvo;

namespace {

QByteArray packet(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

struct Rig : test::SimulatedPbxRig {
    explicit Rig(bool silent = false)
    {
        // The start-up sequence runs with the real pauses and waits here.
        timings = Timings{};
        sim.setSilent(silent);
        started = start(startupReads());
    }
    bool started = false;
};

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

class TestE2eStartup : public QObject {
    Q_OBJECT

private slots:
    void init() { qunsetenv("TARVO_COM1"); }

    void readyPbx()
    {
        Rig rig;
        QVERIFY2(rig.started, qPrintable(rig.sim.errorString()));
        rig.program->startup(rig.ui);

        QVERIFY(rig.program->state.readiness.bereit);
        QVERIFY(rig.program->state.readiness.bereit20);
        QVERIFY(rig.sim.diagnosticMode());
        QVERIFY(rig.prompts.messages.isEmpty());
        QCOMPARE(rig.ui.log, QStringList{QStringLiteral("main")});
        // The base configuration arrives within its wait, so the terminal
        // read knows the firmware and does not ask for it again.
        const QList<QByteArray> expected{
            packet({129, 2, 255, 255}), packet({131, 2, 2, 0}),
            packet({3, 221, 0, 105, 131, 90, 150, 165}),
            packet({129, 10, 255, 255}), packet({129, 6, 0, 0}),
            packet({129, 8, 255, 255})};
        QCOMPARE(rig.sim.received(), expected);
        QCOMPARE(rig.program->config().firmware_text(), QStringLiteral("2.00"));
        QVERIFY(rig.program->config().terminalConfig.zeit_konf_eg.isValid());

        rig.sim.clearRecord();
        rig.program->settings.mindestdauer = 17;
        rig.program->shutdown();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.sim.diagnosticMode(), 2000);
        QCOMPARE(rig.sim.received(), QList<QByteArray>{packet({3, 221, 1, 0, 131, 0, 0, 0})});
        QVERIFY(!rig.serial.isOpen());
        QSettings stored(rig.settingsFile, QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("Mindestgesprächsdauer")).toString(), QStringLiteral("17"));
        QCOMPARE(stored.value(QStringLiteral("ComDevice")).toString(), rig.link);
    }

    // The other end of the line vanishes (an adapter pulled) and comes back
    // at the same path: the program says so once, waits without using the
    // processor, and when the device is back it does the handshake and
    // switches diagnostic mode on again, as at start-up.
    void vanishedDeviceIsReopened()
    {
        Rig rig;
        QVERIFY2(rig.started, qPrintable(rig.sim.errorString()));
        rig.timings.reopenIntervalMs = 300;
        rig.program = std::make_unique<Program>(rig.clock, rig.prompts, *rig.backend, rig.serial, rig.timings);
        QVERIFY(rig.program->startup(rig.ui));
        QVERIFY(rig.sim.diagnosticMode());

        rig.sim.stop();
        QTRY_COMPARE_WITH_TIMEOUT(rig.prompts.notices.size(), 1, 2000);
        QVERIFY2(rig.prompts.notices[0].contains(QStringLiteral("Verbindung zur TK-Anlage")) &&
                     rig.prompts.notices[0].contains(rig.link),
                 qPrintable(rig.prompts.notices[0]));
        QVERIFY(!rig.serial.isOpen());
        QVERIFY(!rig.program->state.readiness.bereit20);
        const double cpuBefore = processorSeconds();
        QTest::qWait(1000); // three attempts at the vanished path
        const double cpuMs = 1000.0 * (processorSeconds() - cpuBefore);
        QVERIFY2(cpuMs < 150.0, qPrintable(QStringLiteral("CPU while the device is gone: %1 ms").arg(cpuMs)));
        QCOMPARE(rig.prompts.notices.size(), 1);

        rig.sim.clearRecord();
        rig.sim.state().diagnosticMode = false;
        QVERIFY2(rig.sim.start(rig.link), qPrintable(rig.sim.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(rig.sim.diagnosticMode(), 3000);
        QCOMPARE(rig.sim.received().mid(0, 3),
                 (QList<QByteArray>{packet({129, 2, 255, 255}), packet({131, 2, 2, 0}),
                                    packet({3, 221, 0, 105, 131, 90, 150, 165})}));
        QVERIFY(rig.program->state.readiness.bereit20);
        QTRY_COMPARE_WITH_TIMEOUT(rig.prompts.notices.size(), 2, 1000);
        QVERIFY2(rig.prompts.notices[1].contains(QStringLiteral("wiederhergestellt")), qPrintable(rig.prompts.notices[1]));
        QVERIFY(rig.prompts.messages.isEmpty());
    }

    void silentPbx()
    {
        Rig rig(true);
        QVERIFY2(rig.started, qPrintable(rig.sim.errorString()));
        rig.program->startup(rig.ui);
        QTest::qWait(200);

        QCOMPARE(rig.prompts.messages, QStringList{QStringLiteral("TK-Anlage nicht bereit.")});
        QVERIFY(!rig.program->state.readiness.bereit20);
        QVERIFY(!rig.program->state.readiness.bereit);
        // Only the two queries: no diagnostic mode, no reads.
        QCOMPARE(rig.sim.received(), (QList<QByteArray>{packet({129, 2, 255, 255}), packet({131, 2, 2, 0})}));
        QVERIFY(!rig.sim.diagnosticMode());
    }

    // Switched on after the program started, with diagnostic mode not
    // renewed each minute: the PBX is asked again until it answers, then
    // diagnostic mode goes on and the start-up reads follow.
    void pbxSwitchedOnLater()
    {
        Rig rig(true);
        QVERIFY2(rig.started, qPrintable(rig.sim.errorString()));
        QSettings(rig.settingsFile, QSettings::IniFormat).setValue(QStringLiteral("DiagReaktivierung"),
                                                                   QStringLiteral("False"));
        rig.timings.readinessRetryMs = 300;
        rig.program = std::make_unique<Program>(rig.clock, rig.prompts, *rig.backend, rig.serial, rig.timings);
        QVERIFY(rig.program->startup(rig.ui));
        QCOMPARE(rig.prompts.messages, QStringList{QStringLiteral("TK-Anlage nicht bereit.")});
        QVERIFY(!rig.program->settings.diag_reaktivierung);

        rig.sim.setSilent(false);
        QTRY_VERIFY_WITH_TIMEOUT(rig.sim.diagnosticMode(), 5000);
        QVERIFY(rig.program->state.readiness.bereit20);
        QTRY_VERIFY_WITH_TIMEOUT(rig.program->config().terminalConfig.zeit_konf_eg.isValid(), 5000);
        QCOMPARE(rig.program->config().firmware_text(), QStringLiteral("2.00"));
    }
};

QTEST_GUILESS_MAIN(TestE2eStartup)
#include "test_e2e_startup.moc"
