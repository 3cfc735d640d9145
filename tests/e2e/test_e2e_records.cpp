// Configuration records, charge counters and day/night service against the
// simulated PBX over a real pseudo-terminal, for firmware whose records
// differ in length. What the program decoded is checked against the
// simulator's raw bytes, decoded here on their own; what it wrote is checked
// in the simulator's memory and by reading it back.
#include "clock.h"
#include "pbxsim/DiagnosticEvent.h"
#include "pbxsim/Framing.h"
#include "pbxsim/PbxSimulator.h"
#include "pbxsim/RecordLengths.h"
#include "pbx_digits.h"
#include "program.h"
#include "prompts.h"
#include "qt_serial_device.h"
#include "simulated_pbx_rig.h"
#include "settings_backend.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace tarvo;

namespace {

// The rig writes with short pauses, but the sanitizers and a busy machine
// slow everything down.
constexpr int kWriteTimeoutMs = 20000;
constexpr int kReadTimeoutMs = 5000;

// Where the PBX keeps what these tests look at.
constexpr int kTfe = 5;
constexpr int kMsnFirst = 6;
constexpr int kMsnBytes = 5;
constexpr int kMohIntern = 56;
constexpr int kMsnRinging = 83;
constexpr int kMohPort = 93;
constexpr int kFirstTerminalNumber = 21;

constexpr int kEgAmt = 0;
constexpr int kEgDienst = 1;
constexpr int kEgZiel = 2;
constexpr int kEgGebimp = 3;
constexpr int kEgPin = 4;
constexpr int kEgNummer = 6;
constexpr int kEgNummerBytes = 10;
constexpr int kEgSpa = 16;
constexpr int kEgAnklEg = 17;
constexpr int kEgAnklMsn = 19;
constexpr int kEgAnklMsnTfe = 20;
constexpr int kEgNummerLaenge = 21;
constexpr int kEgZielBesetzt = 22;
constexpr int kEgZielRufe = 23;
constexpr int kEgRufe = 24;

// Counters the PBX holds before start-up; every one differs from kNewUnits.
constexpr std::array<quint16, 8> kPresetUnits{1200, 5, 258, 4096, 65000, 9, 31, 77};
constexpr UnitCounters kNewUnits{300, 0, 1000, 2, 513, 40000, 6, 65535};

using test::digits;

QString msnAt(const pbxsim::BaseRecord& r, int m)
{
    return digits(&r[static_cast<std::size_t>(kMsnFirst + kMsnBytes * m)], kMsnBytes);
}

QString describe(const BaseRecord& k)
{
    QStringList msn(k.msn.begin(), k.msn.end());
    QStringList ringing;
    for (std::uint8_t b : k.msn_eg)
        ringing << QString::number(b);
    return QStringLiteral("anschluss=%1 dss1=%2 tfe=%3 moh=%4 port=%5 msn=%6 eg=%7")
        .arg(k.anschluss).arg(k.protokoll_dss1).arg(k.tfe_eg).arg(k.moh_intern).arg(k.moh_port)
        .arg(msn.join(QLatin1Char(',')), ringing.join(QLatin1Char(',')));
}

QString describe(const TerminalRecord& k)
{
    return QStringLiteral("amt=%1 dienst=%2 gebimp=%3 spa=%4 pin=%5 art=%6 ziel=%7 modus=%8 nummer=%9 "
                          "ankl=%10/%11/%12")
        .arg(k.amt).arg(k.dienst).arg(k.gebimp).arg(k.spa).arg(k.pin).arg(k.uml_art).arg(k.uml_ziel)
        .arg(k.uml_modus).arg(k.uml_nummer).arg(k.ankl_eg).arg(k.ankl_msn).arg(k.ankl_msn_tfe);
}

// The base record indexes whose bytes differ.
QList<int> differingBytes(const pbxsim::BaseRecord& a, const pbxsim::BaseRecord& b)
{
    QList<int> out;
    for (int i = 0; i < pbxsim::kBaseRecordSize; ++i) {
        if (a[static_cast<std::size_t>(i)] != b[static_cast<std::size_t>(i)])
            out << i;
    }
    return out;
}

struct Rig : test::SimulatedPbxRig {
    explicit Rig(const QString& firmware)
    {
        const auto fw = pbxsim::Firmware::parse(firmware);
        if (fw)
            sim.setFirmware(*fw);
        lengths = pbxsim::recordLengths(sim.firmware());
        std::copy(kPresetUnits.begin(), kPresetUnits.end(), sim.state().units.begin());
        started = fw && start(startupReads());
    }

    bool startup() { return started && program->startup(ui); }

    // The start-up's three reads are in: base and terminal records and the
    // preset counters.
    bool readsDone()
    {
        for (std::size_t k = 0; k < program->monitor().teg().size(); ++k) {
            if (program->monitor().teg()[k].kosten != kPresetUnits[k])
                return false;
        }
        return program->config().baseConfig.zeit_konf_anlage.isValid()
            && program->config().terminalConfig.zeit_konf_eg.isValid();
    }

    pbxsim::RecordLengths lengths;
    bool started = false;
};

void firmwareTable()
{
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<int>("version");
    // Short records; base record 106 bytes with terminal answers shorter
    // than the writes; the longest records.
    QTest::newRow("1.92") << QStringLiteral("1.92") << 192;
    QTest::newRow("1.95") << QStringLiteral("1.95") << 195;
    QTest::newRow("2.00") << QStringLiteral("2.00") << 200;
}

} // namespace

class TestE2eRecords : public QObject {
    Q_OBJECT

private slots:
    void init() { qunsetenv("TARVO_COM1"); }

    void startupReadsRecords_data() { firmwareTable(); }
    void startupReadsRecords()
    {
        QFETCH(QString, firmware);
        QFETCH(int, version);
        Rig rig(firmware);
        QVERIFY2(rig.startup(), qPrintable(rig.sim.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(rig.readsDone(), kReadTimeoutMs);
        Program& p = *rig.program;
        QCOMPARE(p.config().firmware_version(), version);
        QCOMPARE(p.config().firmware_text(), firmware);
        QCOMPARE(rig.prompts.messages, QStringList());

        // The base record: its bytes as far as the firmware sends them, and
        // the fields in them.
        const pbxsim::BaseRecord& base = rig.sim.state().baseRecord;
        const std::size_t baseLength = static_cast<std::size_t>(rig.lengths.base);
        const BaseRecordBytes& roh = p.config().baseConfig.anl_roh;
        for (std::size_t i = 0; i < kBaseRecordBytes; ++i)
            QVERIFY2(roh[i] == (i < baseLength ? base[i] : 0), qPrintable(QStringLiteral("byte %1").arg(i)));
        const BaseRecord& anl = p.config().baseConfig.konfig_anl;
        QCOMPARE(anl.anschluss, base[0] != 0);
        QCOMPARE(anl.protokoll_dss1, base[2] != 0);
        QCOMPARE(int(anl.tfe_eg), base[kTfe] - kFirstTerminalNumber);
        QCOMPARE(anl.moh_intern, base[kMohIntern] != 0);
        // Older firmware has no port byte: it keeps its start value.
        QCOMPARE(int(anl.moh_port), baseLength > kMohPort ? base[kMohPort] : 0);
        for (int m = 0; m < kMsnAnzahl; ++m) {
            QCOMPARE(anl.msn[static_cast<std::size_t>(m)], msnAt(base, m));
            QCOMPARE(int(anl.msn_eg[static_cast<std::size_t>(m)]), int(base[static_cast<std::size_t>(kMsnRinging + m)]));
        }
        QVERIFY(!anl.msn[0].isEmpty());

        // The terminal records: fields beyond the firmware's answer stay blank.
        const std::size_t answerLength = static_cast<std::size_t>(rig.lengths.terminalAnswer);
        const auto inAnswer = [&](const pbxsim::TerminalRecord& r, std::size_t at) -> int {
            return at < answerLength ? r[at] : 0;
        };
        int externalForwards = 0;
        for (std::size_t t = 0; t < kTerminals; ++t) {
            const pbxsim::TerminalRecord& r = rig.sim.state().terminalRecords[t];
            const TerminalRecord& k = p.config().terminalConfig.konfig_eg[t];
            const QString where = QStringLiteral("terminal %1").arg(t + kFirstTerminalNumber);
            QVERIFY2(k.pin == digits(&r[kEgPin], 2), qPrintable(where + QStringLiteral(": ") + k.pin));
            QVERIFY2(k.amt == r[kEgAmt] && k.dienst == r[kEgDienst] && k.gebimp == (r[kEgGebimp] != 0),
                     qPrintable(where));
            QVERIFY2(k.spa == (inAnswer(r, kEgSpa) != 0) && k.ankl_eg == inAnswer(r, kEgAnklEg)
                         && k.ankl_msn == inAnswer(r, kEgAnklMsn) && k.ankl_msn_tfe == inAnswer(r, kEgAnklMsnTfe),
                     qPrintable(where));
            if (r[kEgZiel] == 1) {
                ++externalForwards;
                QCOMPARE(int(k.uml_art), int(kUmlExtern));
                QCOMPARE(k.uml_nummer, digits(&r[kEgNummer], kEgNummerBytes));
            }
        }
        QVERIFY(externalForwards > 0);

        for (std::size_t k = 0; k < p.monitor().teg().size(); ++k)
            QCOMPARE(p.monitor().teg()[k].kosten, int(rig.sim.state().units[k]));
    }

    void baseRoundTrip_data() { firmwareTable(); }
    void baseRoundTrip()
    {
        QFETCH(QString, firmware);
        QFETCH(int, version);
        Rig rig(firmware);
        QVERIFY2(rig.startup(), qPrintable(rig.sim.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(rig.readsDone(), kReadTimeoutMs);
        Program& p = *rig.program;
        const bool hasMohPort = rig.lengths.base > kMohPort;

        BaseRecord& anl = p.config().baseConfig.konfig_anl;
        QVERIFY(anl.msn[1] != QStringLiteral("55501") && anl.msn[9] != QStringLiteral("0ABCDE9")
                && anl.tfe_eg != 4 && anl.moh_intern && anl.moh_port != 6);
        anl.msn[1] = QStringLiteral("55501");
        // The hexadecimal digits an MSN may hold besides 0 to 9, in the last MSN.
        anl.msn[9] = QStringLiteral("0ABCDE9");
        anl.tfe_eg = 4;
        anl.moh_intern = false;
        if (hasMohPort)
            anl.moh_port = 6;
        const BaseRecord expected = anl;
        const pbxsim::BaseRecord before = rig.sim.state().baseRecord;
        rig.sim.clearRecord();

        p.config().baseConfig.schreibe_konf_anlage();
        QTRY_COMPARE_WITH_TIMEOUT(rig.sim.state().writes.base, 1, kWriteTimeoutMs);
        QCOMPARE(rig.sim.unrecognised(), QList<QByteArray>());
        QCOMPARE(rig.prompts.messages, QStringList());

        // In the PBX: the edited fields changed, nothing else.
        const pbxsim::BaseRecord& after = rig.sim.state().baseRecord;
        pbxsim::BaseRecord want = before;
        pbxsim::putDigits(&want[kMsnFirst + kMsnBytes], kMsnBytes, QStringLiteral("55501"));
        const quint8 msn9[kMsnBytes] = {0xA0, 0xCB, 0xED, 0xF9, 0xFF};
        std::copy(std::begin(msn9), std::end(msn9), want.begin() + kMsnFirst + kMsnBytes * 9);
        want[kTfe] = kFirstTerminalNumber + 4;
        want[kMohIntern] = 0;
        if (hasMohPort)
            want[kMohPort] = 6;
        QCOMPARE(differingBytes(want, after), QList<int>());
        // The firmware went back as the PBX sent it.
        QCOMPARE(rig.sim.received().size(), 1);
        const std::optional<QByteArray> payload = pbxsim::messagePayload(rig.sim.received().constFirst());
        QVERIFY(payload);
        QCOMPARE(payload->size(), 1 + rig.lengths.base);
        QCOMPARE(int(quint8(payload->at(1 + pbxsim::base::kFirmwareMajor))), version / 100);
        QCOMPARE(int(quint8(payload->at(1 + pbxsim::base::kFirmwareMinor))), version % 100);

        // Read back by the program.
        const QDateTime readBefore = p.config().baseConfig.zeit_konf_anlage;
        p.befehle().lies_konf_anlage();
        QTRY_VERIFY_WITH_TIMEOUT(p.config().baseConfig.zeit_konf_anlage != readBefore, kReadTimeoutMs);
        QCOMPARE(describe(p.config().baseConfig.konfig_anl), describe(expected));
        QCOMPARE(p.config().firmware_version(), version);
    }

    void terminalRoundTrip_data() { firmwareTable(); }
    void terminalRoundTrip()
    {
        QFETCH(QString, firmware);
        Rig rig(firmware);
        QVERIFY2(rig.startup(), qPrintable(rig.sim.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(rig.readsDone(), kReadTimeoutMs);
        Program& p = *rig.program;
        // Forwarding after some rings can only be read back from a full record.
        const bool afterRings = rig.lengths.terminalAnswer > kEgRufe && rig.lengths.terminalWrite > kEgRufe;

        auto& eg = p.config().terminalConfig.konfig_eg;
        QVERIFY(eg[3].pin != QStringLiteral("4321") && eg[3].amt != 2 && eg[3].uml_art != kUmlExtern);
        eg[3].pin = QStringLiteral("4321");
        eg[3].amt = 2;
        eg[3].uml_art = kUmlExtern;
        eg[3].uml_nummer = QStringLiteral("0891234567");
        // The internal target and its mode mean nothing for an external forward.
        eg[3].uml_ziel = 0;
        eg[3].uml_modus = kUmlSofort;
        if (afterRings) {
            QCOMPARE(int(eg[6].uml_art), int(kUmlAus));
            eg[6].uml_art = kUmlIntern;
            eg[6].uml_ziel = 2;
            eg[6].uml_modus = 5;
        }
        const auto expected = eg;
        const int writesBefore = rig.sim.state().writes.terminal;

        p.config().terminalConfig.schreibe_konf_eg();
        QTRY_COMPARE_WITH_TIMEOUT(rig.sim.state().writes.terminal, writesBefore + kTerminals, kWriteTimeoutMs);
        QCOMPARE(rig.sim.unrecognised(), QList<QByteArray>());
        QCOMPARE(rig.prompts.messages, QStringList());

        const pbxsim::TerminalRecord& r = rig.sim.state().terminalRecords[3];
        QCOMPARE(int(r[kEgAmt]), 2);
        QCOMPARE(digits(&r[kEgPin], 2), QStringLiteral("4321"));
        QCOMPARE(int(r[kEgZiel]), 1);
        QCOMPARE(digits(&r[kEgNummer], kEgNummerBytes), QStringLiteral("0891234567"));
        if (rig.lengths.terminalWrite > kEgNummerLaenge)
            QCOMPARE(int(r[kEgNummerLaenge]), 10);
        if (afterRings) {
            // The old forwarding after rings is gone from terminal 24.
            QCOMPARE(int(r[kEgZielRufe]), 0);
            const pbxsim::TerminalRecord& r6 = rig.sim.state().terminalRecords[6];
            QCOMPARE(int(r6[kEgZiel]), kFirstTerminalNumber + 2);
            QCOMPARE(int(r6[kEgZielRufe]), 3);
            QCOMPARE(int(r6[kEgRufe]), 5);
        }

        QSignalSpy reread(&p.config().terminalConfig, &TerminalConfig::terminalConfigReceived);
        p.befehle().lies_konf_eg();
        QTRY_COMPARE_WITH_TIMEOUT(reread.count(), 1, kReadTimeoutMs);
        for (std::size_t t = 0; t < kTerminals; ++t)
            QCOMPARE(describe(p.config().terminalConfig.konfig_eg[t]), describe(expected[t]));
    }

    // Records read and written back unchanged stay as the PBX had them,
    // bytes the program does not decode included; only where the writer
    // sets a byte by its own rule may it differ.
    void terminalWriteKeepsTheRecords_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QList<int>>("ruled"); // the bytes the writer's rule may set otherwise
        // Byte 19 comes but is not decoded.
        QTest::newRow("1.93") << QStringLiteral("1.93") << QList<int>{};
        // Bytes 22 to 24 come but are not decoded.
        QTest::newRow("1.94") << QStringLiteral("1.94") << QList<int>{};
        // Bytes 22 to 24 are written but never come.
        QTest::newRow("1.95") << QStringLiteral("1.95") << QList<int>{kEgZielBesetzt, kEgZielRufe, kEgRufe};
        // One target for all three forwardings: byte 2 follows the busy or
        // after-rings target, and the rings go with the after-rings target.
        QTest::newRow("2.00") << QStringLiteral("2.00")
                              << QList<int>{kEgZiel, kEgZielBesetzt, kEgZielRufe, kEgRufe};
    }

    void terminalWriteKeepsTheRecords()
    {
        QFETCH(QString, firmware);
        QFETCH(QList<int>, ruled);
        Rig rig(firmware);
        QVERIFY2(rig.startup(), qPrintable(rig.sim.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(rig.readsDone(), kReadTimeoutMs);
        Program& p = *rig.program;
        const pbxsim::TerminalRecords before = rig.sim.state().terminalRecords;
        const auto read = p.config().terminalConfig.konfig_eg;
        const int writesBefore = rig.sim.state().writes.terminal;

        p.config().terminalConfig.schreibe_konf_eg();
        QTRY_COMPARE_WITH_TIMEOUT(rig.sim.state().writes.terminal, writesBefore + kTerminals, kWriteTimeoutMs);
        QCOMPARE(rig.sim.unrecognised(), QList<QByteArray>());
        QCOMPARE(rig.prompts.messages, QStringList());

        for (std::size_t t = 0; t < kTerminals; ++t) {
            const pbxsim::TerminalRecord& after = rig.sim.state().terminalRecords[t];
            for (int i = 0; i < pbxsim::kTerminalRecordSize; ++i) {
                const auto at = static_cast<std::size_t>(i);
                QVERIFY2(ruled.contains(i) || after[at] == before[t][at],
                         qPrintable(QStringLiteral("terminal %1, byte %2: %3, was %4")
                                        .arg(t + kFirstTerminalNumber)
                                        .arg(i)
                                        .arg(after[at])
                                        .arg(before[t][at])));
            }
        }
        // What the rule set reads back as it was read.
        QSignalSpy reread(&p.config().terminalConfig, &TerminalConfig::terminalConfigReceived);
        p.befehle().lies_konf_eg();
        QTRY_COMPARE_WITH_TIMEOUT(reread.count(), 1, kReadTimeoutMs);
        for (std::size_t t = 0; t < kTerminals; ++t)
            QCOMPARE(describe(p.config().terminalConfig.konfig_eg[t]), describe(read[t]));
    }

    void charges_data() { firmwareTable(); }
    void charges()
    {
        QFETCH(QString, firmware);
        Rig rig(firmware);
        QVERIFY2(rig.startup(), qPrintable(rig.sim.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(rig.readsDone(), kReadTimeoutMs);
        Program& p = *rig.program;

        QVERIFY(p.charges().schreibe_kosten(kNewUnits));
        QTRY_COMPARE_WITH_TIMEOUT(rig.sim.state().writes.charges, 1, kWriteTimeoutMs);
        for (std::size_t k = 0; k < kNewUnits.size(); ++k)
            QCOMPARE(int(rig.sim.state().units[k]), kNewUnits[k]);

        p.befehle().lies_kosten();
        const auto allRead = [&] {
            for (std::size_t k = 0; k < kNewUnits.size(); ++k) {
                if (p.monitor().teg()[k].kosten != kNewUnits[k])
                    return false;
            }
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(allRead(), kReadTimeoutMs);
        QCOMPARE(rig.sim.unrecognised(), QList<QByteArray>());
    }

    void dayNight_data() { firmwareTable(); }
    void dayNight()
    {
        QFETCH(QString, firmware);
        Rig rig(firmware);
        QVERIFY2(rig.startup(), qPrintable(rig.sim.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(rig.readsDone(), kReadTimeoutMs);
        DayNight& dayNight = rig.program->config().dayNight;
        QVERIFY(!rig.sim.state().night);

        rig.prompts.answers = {true};
        dayNight.apply(true);
        QCOMPARE(rig.prompts.questions.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(rig.sim.state().night, kReadTimeoutMs);

        // Declined: the PBX stays on night service.
        dayNight.apply(false);
        QCOMPARE(rig.prompts.questions.size(), 2);
        // What the program believes is forgotten, so open() must ask the PBX.
        dayNight.nacht = false;
        QVERIFY(dayNight.open());
        QCOMPARE(rig.sim.state().writes.dayNight, 1);
        QVERIFY(rig.sim.state().night);
        QCOMPARE(rig.sim.unrecognised(), QList<QByteArray>());
    }

    // A diagnostic message while the terminal records go out is shown and
    // leaves the write intact.
    void diagnosticDuringWrite_data() { firmwareTable(); }
    void diagnosticDuringWrite()
    {
        QFETCH(QString, firmware);
        Rig rig(firmware);
        QVERIFY2(rig.startup(), qPrintable(rig.sim.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(rig.readsDone(), kReadTimeoutMs);
        Program& p = *rig.program;
        QVERIFY(!p.monitor().teg()[4].schleife);

        auto& eg = p.config().terminalConfig.konfig_eg;
        for (std::size_t t = 0; t < kTerminals; ++t) {
            eg[t].pin = QStringLiteral("90%1%1").arg(t);
            eg[t].amt = static_cast<std::uint8_t>((eg[t].amt + 1) % 5);
        }
        const auto expected = eg;
        const int writesBefore = rig.sim.state().writes.terminal;

        bool writing = true;
        bool sentWhileWriting = false;
        int sentAfterWrites = -1;
        // Sent once the PBX has taken two of the eight records.
        QObject::connect(&rig.sim, &pbxsim::PbxSimulator::messageReceived, &rig.sim, [&] {
            if (sentAfterWrites >= 0 || rig.sim.state().writes.terminal - writesBefore < 2)
                return;
            sentWhileWriting = writing;
            sentAfterWrites = rig.sim.state().writes.terminal - writesBefore;
            rig.sim.sendRaw(pbxsim::DiagnosticEvent::loop(4, true).encode());
        });
        p.config().terminalConfig.schreibe_konf_eg();
        writing = false;
        QTRY_VERIFY_WITH_TIMEOUT(p.monitor().teg()[4].schleife, kReadTimeoutMs);
        QVERIFY(sentWhileWriting);
        QVERIFY2(sentAfterWrites >= 0 && sentAfterWrites < kTerminals, qPrintable(QString::number(sentAfterWrites)));

        QTRY_COMPARE_WITH_TIMEOUT(rig.sim.state().writes.terminal, writesBefore + kTerminals, kWriteTimeoutMs);
        QCOMPARE(rig.sim.unrecognised(), QList<QByteArray>());
        QCOMPARE(rig.prompts.messages, QStringList());
        QCOMPARE(rig.program->state.unbekannt.total, std::uint64_t(0));
        for (std::size_t t = 0; t < kTerminals; ++t) {
            const pbxsim::TerminalRecord& r = rig.sim.state().terminalRecords[t];
            QCOMPARE(digits(&r[kEgPin], 2), expected[t].pin);
            QCOMPARE(int(r[kEgAmt]), int(expected[t].amt));
        }
        // Only the loop went on; no other terminal changed.
        for (std::size_t t = 0; t < kTerminals; ++t)
            QVERIFY(p.monitor().teg()[t].schleife == (t == 4));
    }
};

QTEST_GUILESS_MAIN(TestE2eRecords)
#include "test_e2e_records.moc"
