// "Rufumleitungen" against the simulated PBX: opened through its menu
// entry, which reads the records first, edited, confirmed and written; the
// PBX's records are then checked in the simulator's own memory.
#include "frm_konfiguml.h"
#include "frm_main.h"
#include "pbx_digits.h"
#include "pbxsim/PbxSimulator.h"
#include "simulated_pbx_rig.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace tarvo;

namespace {

constexpr int kWriteTimeoutMs = 20000;

// Where the PBX keeps what this test looks at.
constexpr int kZiel = 2;
constexpr int kPin = 4;
constexpr int kNummer = 6;
constexpr int kNummerBytes = 10;
constexpr int kNummerLaenge = 21;

} // namespace

class TestE2eKonfigUml : public QObject {
    Q_OBJECT

private slots:
    void init() { qunsetenv("TARVO_COM1"); }

    void editedThroughTheMenuEntry()
    {
        test::SimulatedPbxRig rig;
        // Firmware 1.94 sends forwarding bytes the program cannot show; they
        // must come back unchanged with the rest.
        rig.sim.setFirmware(pbxsim::Firmware{1, 94});
        // The menu entry reads both configurations within its waits.
        rig.timings.afterQueryMs = Timings{}.afterQueryMs;
        QVERIFY2(rig.start(), qPrintable(rig.sim.errorString()));
        frm_main window(*rig.program);
        QVERIFY(rig.program->startup(rig.ui));
        QVERIFY(!rig.program->config().terminalConfig.zeit_konf_eg.isValid());
        const pbxsim::TerminalRecords before = rig.sim.state().terminalRecords;

        window.findChild<QAction*>(QStringLiteral("mnue_konfig_uml"))->trigger();
        auto* dlg = window.findChild<frm_konfiguml*>(QStringLiteral("frm_konfiguml"));
        QVERIFY(dlg && dlg->isVisible());
        const auto box = [dlg](const char* name) { return dlg->findChild<QLineEdit*>(QString::fromLatin1(name)); };
        QCOMPARE(box("te_2")->text(), test::digits(&before[2][kNummer], kNummerBytes));
        QCOMPARE(box("tp_4")->text(), test::digits(&before[4][kPin], 2));

        // Terminal 25 forwards to an external number from now on.
        QTest::mouseClick(dlg->findChild<QRadioButton*>(QStringLiteral("oe_4")), Qt::LeftButton);
        box("te_4")->setText(QStringLiteral("0891234"));
        box("tp_4")->setText(QStringLiteral("4321"));
        rig.prompts.answers = {true};
        const int writesBefore = rig.sim.state().writes.terminal;
        QTest::mouseClick(dlg->findChild<QAbstractButton*>(QStringLiteral("OK")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(rig.sim.state().writes.terminal, writesBefore + kTerminals, kWriteTimeoutMs);
        QCOMPARE(rig.prompts.questions, QStringList{QStringLiteral("Endgerätedaten zur TK-Anlage übertragen?")});
        QCOMPARE(rig.prompts.messages, QStringList());
        QCOMPARE(rig.sim.unrecognised(), QList<QByteArray>());

        pbxsim::TerminalRecords expected = before;
        pbxsim::TerminalRecord& r25 = expected[4];
        r25[kZiel] = 1;
        pbxsim::putDigits(&r25[kPin], 2, QStringLiteral("4321"));
        pbxsim::putDigits(&r25[kNummer], kNummerBytes, QStringLiteral("0891234"));
        r25[kNummerLaenge] = 7;
        for (std::size_t t = 0; t < kTerminals; ++t) {
            const QByteArray want(reinterpret_cast<const char*>(expected[t].data()), pbxsim::kTerminalRecordSize);
            const QByteArray got(reinterpret_cast<const char*>(rig.sim.state().terminalRecords[t].data()),
                                 pbxsim::kTerminalRecordSize);
            QVERIFY2(got == want, qPrintable(QStringLiteral("terminal %1: %2, not %3")
                                                 .arg(21 + t)
                                                 .arg(QString::fromLatin1(got.toHex(' ')),
                                                      QString::fromLatin1(want.toHex(' ')))));
        }
    }
};

QTEST_MAIN(TestE2eKonfigUml)
#include "test_e2e_konfiguml.moc"
