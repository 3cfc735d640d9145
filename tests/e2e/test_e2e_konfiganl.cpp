// The base configuration dialog against the simulated PBX: opened through
// its menu entry, changed, confirmed, and found in the PBX's own memory.
#include "frm_konfiganl.h"
#include "frm_main.h"
#include "pbxsim/PbxSimulator.h"
#include "simulated_pbx_rig.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tarvo;

namespace {

// A write of the long record takes about four seconds; the sanitizers and a
// busy machine slow it down.
constexpr int kWriteTimeoutMs = 20000;
constexpr int kReadTimeoutMs = 5000;

// Where the PBX keeps what the test changes.
constexpr std::size_t kTfe = 5;
constexpr std::size_t kMsn8 = 6 + 5 * 8;
constexpr std::size_t kMsn8Ringing = 83 + 8;
constexpr std::size_t kMohIntern = 56;
constexpr std::size_t kMohPort = 93;

template <typename T> T* control(QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

} // namespace

class TestE2eKonfigAnl : public QObject {
    Q_OBJECT

private slots:
    void init() { qunsetenv("TARVO_COM1"); }

    void editedConfigurationReachesThePbx()
    {
        test::SimulatedPbxRig rig;
        rig.sim.setFirmware(*pbxsim::Firmware::parse(QStringLiteral("2.00")));
        QVERIFY2(rig.start({{QStringLiteral("Start/LoadKonf_Anlage"), QStringLiteral("True")}}),
                 qPrintable(rig.sim.errorString()));
        QVERIFY(rig.program->startup(rig.ui));
        QTRY_VERIFY_WITH_TIMEOUT(rig.program->config().baseConfig.zeit_konf_anlage.isValid(), kReadTimeoutMs);
        const pbxsim::BaseRecord before = rig.sim.state().baseRecord;
        QVERIFY(before[kTfe] != 26);
        // The PBX plays its own music on hold and names a port as well.
        QVERIFY(before[kMohIntern] != 0 && before[kMohPort] != 0);

        frm_main window(*rig.program);
        control<QAction>(window, "mnue_konfig_anlage")->trigger();
        auto* dialog = control<frm_konfiganl>(window, "frm_konfiganl");
        QVERIFY(dialog->isVisible());
        control<QLineEdit>(*dialog, "tbx_msn8")->setText(QStringLiteral("4711"));
        auto* box = control<QCheckBox>(*dialog, "m8e3");
        box->setChecked(!box->isChecked());
        auto* tfe = control<QComboBox>(*dialog, "cbx_tfestelle");
        tfe->setCurrentIndex(tfe->findText(QStringLiteral("26")));
        rig.prompts.answers.push_back(true);
        QTest::mouseClick(control<QPushButton>(*dialog, "btn_ok"), Qt::LeftButton);

        QTRY_COMPARE_WITH_TIMEOUT(rig.sim.state().writes.base, 1, kWriteTimeoutMs);
        QCOMPARE(rig.prompts.questions, QStringList{QStringLiteral("Anlagendaten zur TK-Anlage übertragen?")});
        pbxsim::BaseRecord expected = before;
        expected[kTfe] = 26;
        // "4711": two digits a byte, the first in the low nibble, F fills.
        const std::array<quint8, 5> msn{0x74, 0x11, 0xFF, 0xFF, 0xFF};
        std::copy(msn.begin(), msn.end(), expected.begin() + kMsn8);
        expected[kMsn8Ringing] = static_cast<quint8>(before[kMsn8Ringing] ^ 0x08);
        // "Intern" was shown and taken over, which leaves no port.
        expected[kMohPort] = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
            QVERIFY2(rig.sim.state().baseRecord[i] == expected[i],
                     qPrintable(QStringLiteral("byte %1: %2, expected %3")
                                    .arg(i)
                                    .arg(rig.sim.state().baseRecord[i])
                                    .arg(expected[i])));
    }
};

QTEST_MAIN(TestE2eKonfigAnl)
#include "test_e2e_konfiganl.moc"
