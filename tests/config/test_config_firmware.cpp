// What each firmware sends and takes: how far an answer reaches, and how the
// records go back.
#include "config_rig.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

void firmwareTable()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("anlBytes");      // record bytes in a base configuration answer
    QTest::addColumn<int>("egBytes");       // record bytes in a terminal answer
    QTest::addColumn<int>("anlPackets");    // packets of the base configuration write
    QTest::addColumn<QByteArray>("anlLast");
    QTest::addColumn<int>("anlBeforeLast"); // the bar before the last packet
    QTest::addColumn<int>("egWriteBytes");  // record bytes of each terminal write
    QTest::addColumn<int>("egPackets");
    QTest::addColumn<QByteArray>("egLast"); // the last packet of terminal 0's write
    // anlRecord(): byte 92 is 2, carried byte i is 100 + i. egRecord(0): bytes
    // 13..15 are 255, 19 is 3, 23, 24 are 2, 5; each goes back as received
    // where the firmware's answer carries it (19 from 1.93, 22..24 in 1.94
    // and from 1.97), decoded or not.
    QTest::newRow("1.92") << 1 << 92 << 93 << 16 << 32 << bytes({129, 2, 255, 255}) << 70
                          << 16 << 6 << bytes({131, 255, 255, 255});
    QTest::newRow("1.93") << 1 << 93 << 106 << 22 << 36 << bytes({130, 204, 205, 255}) << 98
                          << 20 << 8 << bytes({129, 3, 255, 255});
    QTest::newRow("1.94") << 1 << 94 << 106 << 25 << 36 << bytes({130, 204, 205, 255}) << 98
                          << 25 << 9 << bytes({131, 0, 2, 5});
    QTest::newRow("1.95") << 1 << 95 << 106 << 22 << 36 << bytes({130, 204, 205, 255}) << 98
                          << 25 << 9 << bytes({131, 0, 0, 0});
    QTest::newRow("1.96") << 1 << 96 << 106 << 22 << 36 << bytes({130, 204, 205, 255}) << 98
                          << 25 << 9 << bytes({131, 0, 0, 0});
    QTest::newRow("1.97") << 1 << 97 << 116 << 25 << 39 << bytes({131, 213, 214, 215}) << 98
                          << 25 << 9 << bytes({131, 0, 2, 5});
    QTest::newRow("2.00") << 2 << 0 << 116 << 25 << 39 << bytes({131, 213, 214, 215}) << 98
                          << 25 << 9 << bytes({131, 0, 2, 5});
}

std::vector<std::uint8_t> head(const std::vector<std::uint8_t>& v, int n)
{
    return std::vector<std::uint8_t>(v.begin(), v.begin() + n);
}

QByteArray lastPacket(const QByteArray& written)
{
    return written.right(4);
}

} // namespace

class TestConfigFirmware : public QObject {
    Q_OBJECT

private slots:
    // Exactly the answer's packets are read: the readiness answer after it is
    // a message of its own, and nothing is left to be taken for one.
    void answersAreReadToTheirEnd_data() { firmwareTable(); }
    void answersAreReadToTheirEnd()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, anlBytes);
        QFETCH(int, egBytes);
        ConfigRig rig;
        QSignalSpy base(&rig.config.baseConfig, &BaseConfig::baseConfigReceived);
        QSignalSpy terminals(&rig.config.terminalConfig, &TerminalConfig::terminalConfigReceived);
        const auto record = anlRecord(major, minor);

        QVERIFY(rig.feedAndSettle(anlAnswer(record, std::size_t(anlBytes))));
        QCOMPARE(rig.config.firmware_version(), major * 100 + minor);
        QCOMPARE(base.size(), 1);
        QCOMPARE(base[0][0].toInt(), major * 100 + minor);
        const BaseRecordBytes& roh = rig.config.baseConfig.anl_roh;
        QCOMPARE(std::vector<std::uint8_t>(roh.begin(), roh.begin() + anlBytes), head(record, anlBytes));
        QVERIFY(std::all_of(roh.begin() + anlBytes, roh.end(), [](std::uint8_t b) { return b == 0; }));
        QCOMPARE(rig.config.baseConfig.zeit_konf_anlage, rig.clock.now());

        QVERIFY(rig.feedAndSettle(egAnswers(std::size_t(egBytes))));
        QCOMPARE(terminals.size(), 1);
        for (int t = 0; t < 8; ++t) {
            const TerminalRecord& k = rig.config.terminalConfig.konfig_eg[std::size_t(t)];
            QCOMPARE(int(k.amt), t % 5);
            QCOMPARE(int(k.uml_ziel), (t + 1) % 8);
            QCOMPARE(k.pin, QStringLiteral("1234"));
        }
        QCOMPARE(rig.unknown, 0);
        QVERIFY(rig.prompts.messages.isEmpty());
    }

    void writesFollowTheFirmware_data() { firmwareTable(); }
    void writesFollowTheFirmware()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, anlBytes);
        QFETCH(int, egBytes);
        QFETCH(int, anlPackets);
        QFETCH(QByteArray, anlLast);
        QFETCH(int, anlBeforeLast);
        QFETCH(int, egWriteBytes);
        QFETCH(int, egPackets);
        QFETCH(QByteArray, egLast);
        ConfigRig rig;
        const auto record = anlRecord(major, minor);
        QVERIFY(rig.feedAndSettle(anlAnswer(record, std::size_t(anlBytes)) + egAnswers(std::size_t(egBytes))));
        rig.progress.events.clear();

        rig.config.baseConfig.schreibe_konf_anlage();
        QCOMPARE(rig.device.written.size(), anlPackets * 4);
        QCOMPARE(lastPacket(rig.device.written), anlLast);
        std::vector<std::uint8_t> expected{9};
        expected.insert(expected.end(), record.begin(), record.begin() + anlBytes);
        QCOMPARE(messages(rig.device.written), (std::vector<std::vector<std::uint8_t>>{expected}));

        const QStringList& bar = rig.progress.events;
        QCOMPARE(bar.size(), anlPackets + 2);
        QCOMPARE(bar.first(), QStringLiteral("begin 100 1"));
        QCOMPARE(bar[1], QStringLiteral("10"));
        QCOMPARE(bar[31], QStringLiteral("70"));
        QCOMPARE(bar[anlPackets - 1], QString::number(anlBeforeLast));
        QCOMPARE(bar[anlPackets], QStringLiteral("100"));
        QCOMPARE(bar.last(), QStringLiteral("end"));

        rig.device.written.clear();
        rig.config.terminalConfig.schreibe_konf_eg();
        QCOMPARE(rig.device.written.size(), 8 * egPackets * 4);
        QCOMPARE(rig.device.written.mid(0, egPackets * 4).right(4), egLast);
        const auto written = messages(rig.device.written);
        QCOMPARE(int(written.size()), 8);
        for (int t = 0; t < 8; ++t) {
            const auto& m = written[std::size_t(t)];
            QCOMPARE(int(m.size()), 2 + egWriteBytes);
            QCOMPARE(int(m[0]), 7);
            QCOMPARE(int(m[1]), t);
            // The bytes every firmware has come back as they were received.
            QCOMPARE(std::vector<std::uint8_t>(m.begin() + 2, m.begin() + 18), head(egRecord(t), 16));
        }
    }

    // 1.92 has no music-on-hold port: the one known from before stays, and the
    // raw copy holds nothing beyond the record.
    void shortRecordKeepsMusicOnHoldPort()
    {
        ConfigRig rig;
        auto longer = anlRecord(2, 0);
        longer[93] = 4;
        QVERIFY(rig.feedAndSettle(anlAnswer(longer, 116)));
        QCOMPARE(rig.config.baseConfig.konfig_anl.moh_port, std::uint8_t(4));

        QVERIFY(rig.feedAndSettle(anlAnswer(anlRecord(1, 92), 93)));
        QCOMPARE(rig.config.firmware_version(), 192);
        QCOMPARE(rig.config.firmware_text(), QStringLiteral("1.92"));
        QCOMPARE(rig.config.baseConfig.konfig_anl.moh_port, std::uint8_t(4));
        const BaseRecordBytes& roh = rig.config.baseConfig.anl_roh;
        QVERIFY(std::all_of(roh.begin() + 93, roh.end(), [](std::uint8_t b) { return b == 0; }));
    }
};

QTEST_GUILESS_MAIN(TestConfigFirmware)
#include "test_config_firmware.moc"
