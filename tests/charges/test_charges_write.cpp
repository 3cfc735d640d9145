// The write message: its bytes, its length by firmware, and that it goes
// out whole.
#include "charges_fixture.h"

#include <QTest>
#include <QTimer>

using namespace tarvo;

namespace {

// Counters travel as 16-bit little-endian pairs: 300 is 44 + 1*256, hence 44, 1 in the first
// packet, and 1280 is 0 + 5*256.
const UnitCounters kCounters = {300, 1, 512, 3, 4, 1280, 6, 65535};

// Counters 0..6 of kCounters as the first five packets carry them.
const std::vector<Packet> kHead = {
    {3, 5, 44, 1}, {3, 1, 0, 0}, {3, 2, 3, 0}, {3, 4, 0, 0}, {3, 5, 6, 0},
};

// The short form is the head, then one packet with control byte 130 carrying the last counter,
// 65535, as 255, 255. That makes six packets in all.
std::vector<Packet> shortMessage()
{
    std::vector<Packet> out = kHead;
    out.push_back({130, 255, 255, 0});
    return out;
}

// The long form puts the last counter in a plain continuation, then 36 zero packets and a closing
// packet with control byte 131. That is 5 + 1 + 36 + 1 = 43 packets, the progress value its rows
// expect.
std::vector<Packet> longMessage()
{
    std::vector<Packet> out = kHead;
    out.push_back({3, 255, 255, 0});
    for (int i = 0; i < 36; ++i)
        out.push_back({3, 0, 0, 0});
    out.push_back({131, 0, 0, 0});
    return out;
}

// The base configuration query the program sends when it has no firmware version.
const Packet kKonfAnlage = {129, 10, 255, 255};

} // namespace

// Lets QFETCH carry a packet list as a test column.
Q_DECLARE_METATYPE(std::vector<tarvo::Packet>)

class TestKostenSchreiben : public QObject {
    Q_OBJECT

private slots:
    void messageByFirmware_data()
    {
        QTest::addColumn<int>("firmware");
        QTest::addColumn<int>("afterQuery"); // the version a base configuration brings
        QTest::addColumn<bool>("queried");
        QTest::addColumn<std::vector<Packet>>("message");
        QTest::addColumn<int>("progressValue");
        QTest::addColumn<int>("answerAfterMs"); // how long the base configuration's answer takes
        QTest::newRow("200") << 200 << 200 << false << shortMessage() << 6 << 0;
        QTest::newRow("193") << 193 << 193 << false << longMessage() << 43 << 0;
        QTest::newRow("0, answer says 210") << 0 << 210 << true << shortMessage() << 6 << 0;
        // Later than the query's own pause: the form still follows the answer.
        QTest::newRow("0, late answer says 200") << 0 << 200 << true << shortMessage() << 6 << 120;
        QTest::newRow("0, late answer says 193") << 0 << 193 << true << longMessage() << 43 << 120;
    }

    void messageByFirmware()
    {
        QFETCH(int, firmware);
        QFETCH(int, afterQuery);
        QFETCH(bool, queried);
        QFETCH(std::vector<Packet>, message);
        QFETCH(int, progressValue);
        QFETCH(int, answerAfterMs);
        test::KostenFixture f;
        f.firmware = firmware;
        // Answers the base query by setting the firmware the fixture's lambdas report. With a
        // delay this goes through a timer, which fires only while events are processed, so the
        // late rows pass only if schreibe_kosten keeps the event loop running while it waits.
        f.device.onWrite = [&](const QByteArray& b) {
            if (b != toByteArray(kKonfAnlage))
                return;
            if (answerAfterMs == 0)
                f.firmware = afterQuery;
            else
                QTimer::singleShot(answerAfterMs, [&] { f.firmware = afterQuery; });
        };
        QVERIFY(f.charges.schreibe_kosten(kCounters));

        std::vector<Packet> expected = message;
        // When the firmware was unknown, the query goes out before the message.
        if (queried)
            expected.insert(expected.begin(), kKonfAnlage);
        QCOMPARE(f.writtenPackets(), expected);
        QCOMPARE(f.progress.maximum(), kChargePackets);
        QCOMPARE(f.progress.value(), progressValue);
        QVERIFY(!f.progress.isOpen());
    }

    // No answer to the base query: refused with a message, nothing but the
    // query sent.
    void unknownFirmwareIsRefused()
    {
        test::KostenFixture f;
        QVERIFY(!f.charges.schreibe_kosten(kCounters));
        // With no onWrite hook the firmware stays 0. Only the query is written, and the user gets
        // one message naming the charge counters.
        QCOMPARE(f.writtenPackets(), std::vector<Packet>{kKonfAnlage});
        QCOMPARE(f.prompts.messages.size(), 1);
        QVERIFY(f.prompts.messages[0].contains(QStringLiteral("Gebührenzähler")));
        QVERIFY(!f.progress.isOpen());
    }

    void packetsAreSpacedAndNothingGetsBetween()
    {
        // Real timings are used, because the spacing between packets is measured.
        test::KostenFixture f(true);
        f.firmware = 200;
        const Packet other = {129, 6, 0, 0};
        f.device.onWrite = [&](const QByteArray& b) {
            // Another sender writes while the message is halfway out. The expected list puts its
            // packet after the last one, so the message goes out without interruption.
            if (b == toByteArray(kHead[2]))
                f.link.sendserial(other);
        };
        QVERIFY(f.charges.schreibe_kosten(kCounters));

        std::vector<Packet> expected = shortMessage();
        expected.push_back(other);
        QCOMPARE(f.writtenPackets(), expected);
        // Consecutive packets of the message lie at least 100 ms apart.
        for (std::size_t i = 1; i < shortMessage().size(); ++i)
            QVERIFY2(f.device.writes[i].atMs - f.device.writes[i - 1].atMs >= 100,
                     qPrintable(QStringLiteral("packet %1").arg(i + 1)));
    }

    void countersThePbxCannotHoldAreNotSent_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("value");
        // 65536 is one past 16 bits; -1 is below zero.
        QTest::newRow("65536") << 0 << 65536;
        QTest::newRow("-1") << 7 << -1;
    }

    void countersThePbxCannotHoldAreNotSent()
    {
        QFETCH(int, row);
        QFETCH(int, value);
        test::KostenFixture f;
        // The firmware is 0 and still nothing is written, not even the query, so the range check
        // comes before asking for the version.
        f.firmware = 0;
        UnitCounters counters = kCounters;
        counters[static_cast<std::size_t>(row)] = value;
        QVERIFY(!f.charges.schreibe_kosten(counters));
        QVERIFY(f.device.written.isEmpty());
        QCOMPARE(f.progress.maximum(), 0);
    }
};

QTEST_MAIN(TestKostenSchreiben)
#include "test_charges_write.moc"
