// Reading and writing the configuration around what goes wrong on the line:
// nothing received yet, answers cut off or unreadable, other traffic meanwhile.
#include "config_rig.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

const QString kAnlNichtGelesen = QStringLiteral(
    "Die Anlagenkonfiguration wurde noch nicht von der TK-Anlage gelesen. Sie kann deshalb nicht geschrieben werden.");
const QString kEgNichtGelesen = QStringLiteral(
    "Die Endgerätekonfiguration wurde noch nicht von der TK-Anlage gelesen. Sie kann deshalb nicht geschrieben werden.");
const QString kFirmwareUnbekannt = QStringLiteral("Fehler in msg_konfig_eg: Firmware unbekannt.");

const QByteArray kLiesAnlage = bytes({129, 10, 255, 255});
const QByteArray kLiesEg = bytes({129, 8, 255, 255});

QByteArray fullAnswers()
{
    return anlAnswer(anlRecord(2, 0), 116) + egAnswers(25);
}

// Everything the configuration holds, to see that something changed nothing.
struct Snapshot {
    int firmware;
    BaseRecordBytes anl_roh;
    BaseRecord konfig_anl;
    QDateTime zeit_konf_anlage;
    std::array<TerminalRecord, kTerminals> konfig_eg;
    QDateTime zeit_konf_eg;
    bool nacht;
    bool operator==(const Snapshot&) const = default;

    explicit Snapshot(const PbxConfig& c)
        : firmware(c.firmware_version())
        , anl_roh(c.baseConfig.anl_roh)
        , konfig_anl(c.baseConfig.konfig_anl)
        , zeit_konf_anlage(c.baseConfig.zeit_konf_anlage)
        , konfig_eg(c.terminalConfig.konfig_eg)
        , zeit_konf_eg(c.terminalConfig.zeit_konf_eg)
        , nacht(c.dayNight.nacht)
    {
    }
};

enum class Antwort { Anlage, Endgeraet, DayNight };

} // namespace

Q_DECLARE_METATYPE(Antwort)

class TestConfigTransfer : public QObject {
    Q_OBJECT

private slots:
    // Without received records the bytes the program does not know would go
    // out as zeros: it asks the PBX, and when no answer comes it says why.
    void writeRefusedUntilRead_data()
    {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<bool>("terminals");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QString>("message");
        QTest::newRow("base, nothing received") << QByteArray() << false << kLiesAnlage << kAnlNichtGelesen;
        // The terminal query asks for the base configuration itself while the firmware is unknown.
        QTest::newRow("terminals, nothing received")
            << QByteArray() << true << kLiesAnlage + kLiesAnlage + kLiesEg << kEgNichtGelesen;
        QTest::newRow("terminals, only the base received")
            << anlAnswer(anlRecord(2, 0), 116) << true << kLiesEg << kEgNichtGelesen;
        QTest::newRow("terminals, the last one missing")
            << anlAnswer(anlRecord(2, 0), 116) + egAnswers(25).left(7 * 9 * 4) << true << kLiesEg
            << kEgNichtGelesen;
    }

    void writeRefusedUntilRead()
    {
        QFETCH(QByteArray, received);
        QFETCH(bool, terminals);
        QFETCH(QByteArray, written);
        QFETCH(QString, message);
        ConfigRig rig;
        if (!received.isEmpty())
            QVERIFY(rig.feedAndSettle(received));
        rig.progress.events.clear();

        if (terminals)
            rig.config.terminalConfig.schreibe_konf_eg();
        else
            rig.config.baseConfig.schreibe_konf_anlage();

        QCOMPARE(rig.device.written, written);
        QCOMPARE(rig.prompts.messages, QStringList{message});
        QCOMPARE(rig.prompts.icons.back(), PromptIcon::Warning);
        QVERIFY(!rig.progress.events.contains(QStringLiteral("begin 80 1")));
        QVERIFY(!rig.progress.events.contains(QStringLiteral("begin 100 1")));
    }

    // The PBX answers the queries the write sends: then the write goes ahead
    // with what it answered.
    void writeReadsFirst_data()
    {
        QTest::addColumn<bool>("terminals");
        QTest::addColumn<std::vector<int>>("types"); // of the messages written, in order
        QTest::newRow("base") << false << std::vector<int>{10, 9};
        QTest::newRow("terminals") << true << std::vector<int>{10, 8, 7, 7, 7, 7, 7, 7, 7, 7};
    }

    void writeReadsFirst()
    {
        QFETCH(bool, terminals);
        QFETCH(std::vector<int>, types);
        ConfigRig rig;
        rig.device.onWrite = [&rig](const QByteArray& packet) {
            if (packet == kLiesAnlage)
                rig.device.feed(anlAnswer(anlRecord(2, 0), 116));
            else if (packet == kLiesEg)
                rig.device.feed(egAnswers(25));
        };
        if (terminals)
            rig.config.terminalConfig.schreibe_konf_eg();
        else
            rig.config.baseConfig.schreibe_konf_anlage();

        QVERIFY(rig.prompts.messages.isEmpty());
        const auto written = messages(rig.device.written);
        std::vector<int> writtenTypes;
        for (const auto& m : written)
            writtenTypes.push_back(m.empty() ? -1 : m[0]);
        QCOMPARE(writtenTypes, types);
        const auto& record = written.back();
        if (terminals) {
            QCOMPARE(std::vector<std::uint8_t>(record.begin() + 2, record.end()), egRecord(7));
        } else {
            const auto expected = anlRecord(2, 0);
            QCOMPARE(std::vector<std::uint8_t>(record.begin() + 1, record.end()), expected);
        }
    }

    // A diagnostic message arriving mid-write is handled at once; what its
    // handler sends waits until the record is complete on the wire.
    void diagnosticMessageDuringWrite_data()
    {
        QTest::addColumn<bool>("terminals");
        QTest::addColumn<bool>("realTimings");
        QTest::addColumn<int>("feedAtPacket");
        QTest::newRow("base record, 100 ms a packet") << false << true << 5;
        QTest::newRow("terminal records") << true << false << 15;
    }

    void diagnosticMessageDuringWrite()
    {
        QFETCH(bool, terminals);
        QFETCH(bool, realTimings);
        QFETCH(int, feedAtPacket);
        ConfigRig rig(realTimings);
        const auto base = anlRecord(1, 92);
        QVERIFY(rig.feedAndSettle(anlAnswer(base, 93) + egAnswers(16)));
        std::vector<Bytes8> handled;
        rig.receiver.setHandler(DiagEvent::Ruf, [&](const Bytes8& b) {
            handled.push_back(b);
            rig.link.sendserial({129, 2, 255, 255});
        });
        const QByteArray diag = bytes({16, 221, 3, 1, 129, 1, 1, 0});
        int packets = 0;
        rig.device.onWrite = [&](const QByteArray&) {
            if (++packets == feedAtPacket)
                rig.device.feed(diag);
        };
        rig.device.writes.clear();

        if (terminals)
            rig.config.terminalConfig.schreibe_konf_eg();
        else
            rig.config.baseConfig.schreibe_konf_anlage();

        QCOMPARE(handled.size(), std::size_t(1));
        QCOMPARE(handled[0], (Bytes8{16, 221, 3, 1, 129, 1, 1, 0}));

        std::vector<std::vector<std::uint8_t>> expected;
        if (terminals) {
            for (int t = 0; t < 8; ++t) {
                std::vector<std::uint8_t> m{7, static_cast<std::uint8_t>(t)};
                const auto r = egRecord(t);
                m.insert(m.end(), r.begin(), r.begin() + 16);
                expected.push_back(m);
            }
        } else {
            std::vector<std::uint8_t> m{9};
            m.insert(m.end(), base.begin(), base.begin() + 93);
            expected.push_back(m);
        }
        // The handler's packet is a message of its own between whole records.
        auto written = messages(rig.device.written);
        const auto extra = std::find(written.begin(), written.end(), std::vector<std::uint8_t>{2});
        QVERIFY(extra != written.end());
        written.erase(extra);
        QCOMPARE(written, expected);

        if (realTimings) {
            const int recordPackets = static_cast<int>(rig.device.writes.size()) - 1;
            for (int i = 1; i < recordPackets; ++i)
                QVERIFY2(rig.device.writes[std::size_t(i)].atMs - rig.device.writes[std::size_t(i - 1)].atMs >= 95,
                         qPrintable(QStringLiteral("packet %1").arg(i)));
        }
    }

    // The PBX stops mid-answer: nothing of it is taken but the firmware of a
    // base record, which is taken as soon as its packet is in; the next
    // message is read from its start.
    void answerCutOff_data()
    {
        QTest::addColumn<Antwort>("kind");
        QTest::addColumn<QByteArray>("cutOff");
        QTest::addColumn<int>("firmware");
        auto other = anlRecord(1, 97);
        other[0] = 0;
        other[20] = 0x11;
        QTest::newRow("base, before the firmware came") << Antwort::Anlage << anlAnswer(other, 116).left(4) << 200;
        QTest::newRow("base, after the firmware came") << Antwort::Anlage << anlAnswer(other, 116).left(6 * 4) << 197;
        QTest::newRow("terminal 3, mid-record")
            << Antwort::Endgeraet << egAnswer(3, egRecord(6), 25).left(3 * 4) << 200;
        QTest::newRow("day/night, no continuation") << Antwort::DayNight << bytes({3, 204, 8, 7}) << 200;
    }

    void answerCutOff()
    {
        QFETCH(Antwort, kind);
        QFETCH(QByteArray, cutOff);
        QFETCH(int, firmware);
        ConfigRig rig;
        QVERIFY(rig.feedAndSettle(fullAnswers() + bytes({3, 204, 8, 7, 129, 1, 0, 0})));
        rig.clock.advanceSeconds(60);
        Snapshot expected(rig.config);
        expected.firmware = firmware;
        QSignalSpy base(&rig.config.baseConfig, &BaseConfig::baseConfigReceived);
        QSignalSpy terminals(&rig.config.terminalConfig, &TerminalConfig::terminalConfigReceived);
        QSignalSpy dropped(&rig.receiver, &Receiver::messageDropped);

        rig.device.feed(cutOff);
        QVERIFY(dropped.wait(3000));

        QVERIFY(Snapshot(rig.config) == expected);
        QVERIFY(base.isEmpty());
        QVERIFY(terminals.isEmpty());
        QVERIFY(rig.feedAndSettle(QByteArray()));
        QCOMPARE(rig.unknown, 0);
        // What the kind of answer reads at all still works.
        switch (kind) {
        case Antwort::Anlage:
            QVERIFY(rig.feedAndSettle(anlAnswer(anlRecord(1, 97), 116)));
            QCOMPARE(rig.config.firmware_version(), 197);
            break;
        case Antwort::Endgeraet:
            QVERIFY(rig.feedAndSettle(egAnswer(3, egRecord(6), 25)));
            QCOMPARE(rig.config.terminalConfig.konfig_eg[3].uml_ziel, std::uint8_t(7));
            break;
        case Antwort::DayNight:
            QVERIFY(rig.feedAndSettle(bytes({3, 204, 8, 7, 129, 0, 0, 0})));
            QVERIFY(!rig.config.dayNight.nacht);
            break;
        }
    }

    // Answers for indexes beyond the eight terminals are read to their end and dropped.
    void terminalIndexBeyondTheEight()
    {
        ConfigRig rig;
        QVERIFY(rig.feedAndSettle(anlAnswer(anlRecord(2, 0), 116)));
        rig.progress.events.clear();
        const Snapshot before(rig.config);
        QSignalSpy terminals(&rig.config.terminalConfig, &TerminalConfig::terminalConfigReceived);

        QVERIFY(rig.feedAndSettle(egAnswer(9, egRecord(1), 25)));

        QVERIFY(Snapshot(rig.config) == before);
        QVERIFY(terminals.isEmpty());
        QVERIFY(rig.progress.events.isEmpty());
        QCOMPARE(rig.unknown, 0);
    }

    // Without the firmware a terminal answer's length is unknown: its packets
    // are thrown away rather than taken for messages, and the user hears of
    // it once per read.
    void terminalAnswerWithFirmwareUnknown()
    {
        ConfigRig rig;
        const Snapshot before(rig.config);
        QSignalSpy received(&rig.receiver, &Receiver::received);
        const QByteArray answers = egAnswers(25);
        // The rest of the read is still on the line when the first answer is handled.
        rig.device.arriveWhileBlocked(answers.mid(12, 100));
        rig.device.arriveWhileBlocked(answers.mid(112));
        rig.device.feed(answers.left(12));
        QVERIFY(received.wait(3000));
        QCOMPARE(rig.prompts.messages, QStringList{kFirmwareUnbekannt});
        QCOMPARE(rig.device.bytesAvailable(), qint64(0));

        // A straggler of the same read: no second message.
        rig.device.feed(egAnswer(5, egRecord(5), 25));
        QVERIFY(received.wait(3000));
        QCOMPARE(rig.prompts.messages.size(), 1);

        // The next read starts with terminal 0 again.
        rig.device.feed(egAnswer(0, egRecord(0), 25));
        QVERIFY(received.wait(3000));
        QCOMPARE(rig.prompts.messages.size(), 2);

        QCOMPARE(rig.device.bytesAvailable(), qint64(0));
        QCOMPARE(received.size(), 3);
        QCOMPARE(rig.unknown, 0);
        QVERIFY(Snapshot(rig.config) == before);
    }

    // Any terminal's record counts as something read; the read as a whole
    // is complete with terminal 28's.
    void lastTerminalCompletesTheRead()
    {
        ConfigRig rig;
        QVERIFY(rig.feedAndSettle(anlAnswer(anlRecord(2, 0), 116) + egAnswers(25).left(7 * 9 * 4)));
        QVERIFY(rig.config.terminalConfig.zeit_konf_eg.isValid());
        QVERIFY(!rig.config.terminalConfig.lastTerminalReceived);
        QVERIFY(rig.feedAndSettle(egAnswer(7, egRecord(7), 25)));
        QVERIFY(rig.config.terminalConfig.lastTerminalReceived);
    }

    void terminalReadProgress()
    {
        ConfigRig rig;
        QVERIFY(rig.feedAndSettle(fullAnswers()));
        QCOMPARE(rig.progress.events, (QStringList{"begin 80 10", "20", "30", "40", "50", "60", "70", "80", "end"}));
    }

    // The wait window does not stay open when the last terminal never answers.
    void terminalReadProgressEndsWithoutTheLastAnswer()
    {
        ConfigRig rig(true);
        QVERIFY(rig.feedAndSettle(anlAnswer(anlRecord(2, 0), 116) + egAnswers(25).left(4 * 9 * 4)));
        QVERIFY(rig.progress.open);
        QCOMPARE(rig.progress.value(), 40);
        QElapsedTimer open;
        open.start();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.progress.open, 6000);
        QVERIFY(open.elapsed() >= 2000);
    }

    void terminalWriteProgress()
    {
        ConfigRig rig;
        QVERIFY(rig.feedAndSettle(fullAnswers()));
        rig.progress.events.clear();
        rig.config.terminalConfig.schreibe_konf_eg();
        QCOMPARE(rig.progress.events,
                 (QStringList{"begin 80 1", "11", "21", "31", "41", "51", "61", "71", "80", "end"}));
    }
};

QTEST_GUILESS_MAIN(TestConfigTransfer)
#include "test_config_transfer.moc"
