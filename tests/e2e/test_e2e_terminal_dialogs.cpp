// The terminal dialogs against the simulated PBX: opened through their menu
// entries in the main window, changed, confirmed, and found in the PBX.
#include "frm_konfigankl.h"
#include "frm_konfigeg.h"
#include "frm_main.h"
#include "simulated_pbx_rig.h"

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace tarvo;

namespace {

constexpr int kReadTimeoutMs = 5000;
constexpr int kWriteTimeoutMs = 20000;

// Where the PBX keeps the bytes these tests change.
constexpr std::size_t kAmt = 0;
constexpr std::size_t kDienst = 1;
constexpr std::size_t kGebimp = 3;
constexpr std::size_t kSpa = 16;
constexpr std::size_t kAnklEg = 17;
constexpr std::size_t kAnklMsn = 19;
constexpr std::size_t kAnklMsnTfe = 20;

// The PBX on firmware 2.00 with the records the test sets before start-up,
// read at start-up, and the main window over the program.
struct Rig : test::SimulatedPbxRig {
    explicit Rig(const std::function<void(pbxsim::TerminalRecords&)>& preset)
    {
        sim.setFirmware(*pbxsim::Firmware::parse(QStringLiteral("2.00")));
        preset(sim.state().terminalRecords);
        before = sim.state().terminalRecords;
        if (!start(startupReads()))
            return;
        window = std::make_unique<frm_main>(*program);
        started = program->startup(ui);
    }

    bool recordsRead() const
    {
        return program->config().baseConfig.zeit_konf_anlage.isValid()
            && program->config().terminalConfig.lastTerminalReceived;
    }

    // Opens the dialog through its menu entry and waits until it shows.
    template <typename Dialog> Dialog* openThrough(const char* entry, const char* dialog)
    {
        window->findChild<QAction*>(QString::fromLatin1(entry))->trigger();
        auto* dlg = window->findChild<Dialog*>(QString::fromLatin1(dialog));
        return dlg && dlg->isVisible() ? dlg : nullptr;
    }

    pbxsim::TerminalRecords before{};
    std::unique_ptr<frm_main> window;
    bool started = false;
};

void click(QWidget* dlg, const char* name)
{
    auto* button = dlg->findChild<QAbstractButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TestE2eTerminalDialogs : public QObject {
    Q_OBJECT

private slots:
    void init() { qunsetenv("TARVO_COM1"); }

    void terminalSettingsReachThePbx()
    {
        Rig rig([](pbxsim::TerminalRecords& r) {
            r[0][kGebimp] = 1;
            r[3][kAmt] = 0;
            r[3][kDienst] = 0;
        });
        QVERIFY2(rig.started, qPrintable(rig.sim.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(rig.recordsRead(), kReadTimeoutMs);
        auto* dlg = rig.openThrough<frm_konfigeg>("mnue_konfig_eg", "frm_konfigeg");
        QVERIFY(dlg);

        rig.prompts.answers = {true};
        for (const char* name : {"gi_0", "ah_3", "dk_3", "ok"})
            click(dlg, name);
        QCOMPARE(rig.prompts.questions, QStringList{QStringLiteral("Endgerätedaten zur TK-Anlage übertragen?")});
        // All eight records went out, not only the two changed.
        QTRY_COMPARE_WITH_TIMEOUT(rig.sim.state().writes.terminal, kTerminals, kWriteTimeoutMs);

        const pbxsim::TerminalRecords& now = rig.sim.state().terminalRecords;
        QCOMPARE(int(now[0][kGebimp]), 0);
        QCOMPARE(int(now[3][kAmt]), 3);
        QCOMPARE(int(now[3][kDienst]), 5);
        for (std::size_t t = 0; t < kTerminals; ++t) {
            for (std::size_t at : {kAmt, kDienst, kGebimp, kSpa}) {
                const bool changed = (t == 0 && at == kGebimp) || (t == 3 && (at == kAmt || at == kDienst));
                if (!changed)
                    QVERIFY2(now[t][at] == rig.before[t][at], qPrintable(QStringLiteral("terminal %1 byte %2").arg(t + 21).arg(at)));
            }
        }
        QVERIFY(rig.prompts.messages.isEmpty());
    }

    void callWaitingTonesReachThePbx()
    {
        // Terminal 22 with tones for 21 and 23, MSN 7, MSN 9, TFE 1, and
        // bit 7 of the last field, which has no box.
        Rig rig([](pbxsim::TerminalRecords& r) {
            r[1][kAnklEg] = 5;
            r[1][kAnklMsn] = 128;
            r[1][kAnklMsnTfe] = 0x86;
        });
        QVERIFY2(rig.started, qPrintable(rig.sim.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(rig.recordsRead(), kReadTimeoutMs);
        auto* dlg = rig.openThrough<frm_konfigankl>("mnue_konfig_anklopfen", "frm_konfigankl");
        QVERIFY(dlg);

        rig.prompts.answers = {true};
        // MSN 0 on, TFE 1 off.
        for (const char* name : {"m0_1", "t0_1", "but_ok"})
            click(dlg, name);
        QCOMPARE(rig.prompts.questions, QStringList{QStringLiteral("Daten zur Anlage übertragen?")});
        QTRY_COMPARE_WITH_TIMEOUT(rig.sim.state().writes.terminal, kTerminals, kWriteTimeoutMs);

        const pbxsim::TerminalRecord& now = rig.sim.state().terminalRecords[1];
        QCOMPARE(int(now[kAnklEg]), 5);
        QCOMPARE(int(now[kAnklMsn]), 129);
        QCOMPARE(int(now[kAnklMsnTfe]), 0x02);
        for (std::size_t t = 0; t < kTerminals; ++t) {
            if (t == 1)
                continue;
            for (std::size_t at : {kAnklEg, kAnklMsn, kAnklMsnTfe})
                QVERIFY2(rig.sim.state().terminalRecords[t][at] == rig.before[t][at],
                         qPrintable(QStringLiteral("terminal %1 byte %2").arg(t + 21).arg(at)));
        }
        QVERIFY(rig.prompts.messages.isEmpty());
    }
};

QTEST_MAIN(TestE2eTerminalDialogs)
#include "test_e2e_terminal_dialogs.moc"
