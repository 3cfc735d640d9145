// The PBX's charge answer: how many packets it takes and the counters in it.
#include "charges_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using tarvo::test::bytes;

namespace {

// D0..D16 spread over the answer's first six packets; byte 0 of each
// continuation is its control byte. Terminal 21 holds 100,0, terminal 28 0,1.
QByteArray shortAnswer()
{
    return bytes({129, 21, 100, 0,   // D0 D1
                  3, 1, 2, 3,        // D2..D4
                  3, 4, 5, 6,        // D5..D7
                  3, 7, 8, 9,        // D8..D10
                  3, 10, 255, 255,   // D11..D13
                  3, 0, 1, 77});     // D14..D16
}
const UnitCounters kShortCounters = {100, 513, 1027, 1541, 2055, 2569, 65535, 256};

// The long answer's padding. Its byte 1 is no message type the receiver
// knows, so a packet left over would show as an unknown message.
QByteArray padding(int packets)
{
    QByteArray out;
    for (int i = 0; i < packets; ++i)
        out += bytes({3, 0, 0, 0});
    return out;
}

// A readiness answer: handled as its own message only if the charge answer
// before it took exactly its own packets.
const QByteArray kMarker = bytes({129, 18, 0, 0});

} // namespace

class TestKostenLesen : public QObject {
    Q_OBJECT

private slots:
    void answerTakesItsPacketsAndGivesCounters_data()
    {
        QTest::addColumn<int>("firmware");
        QTest::addColumn<int>("paddingPackets");
        QTest::addColumn<int>("progressValue");
        QTest::newRow("193: long answer") << 193 << 37 << 43;
        QTest::newRow("199: long answer") << 199 << 37 << 43;
        QTest::newRow("200: short answer") << 200 << 0 << 6;
        QTest::newRow("305: short answer") << 305 << 0 << 6;
    }

    void answerTakesItsPacketsAndGivesCounters()
    {
        QFETCH(int, firmware);
        QFETCH(int, paddingPackets);
        QFETCH(int, progressValue);
        test::KostenFixture f;
        f.firmware = firmware;
        f.device.feed(shortAnswer() + padding(paddingPackets) + kMarker);
        QTRY_VERIFY_WITH_TIMEOUT(f.readiness.bereit20, 2000);

        QCOMPARE(f.gelesen.size(), std::size_t(1));
        QCOMPARE(f.gelesen.front(), kShortCounters);
        QCOMPARE(f.unknown, 0);
        QCOMPARE(f.device.bytesAvailable(), qint64(0));
        QCOMPARE(f.progress.maximum(), kChargePackets);
        QCOMPARE(f.progress.value(), progressValue);
        QVERIFY(!f.progress.isOpen());
    }

    // Without the firmware version nothing is stored, but the answer is
    // taken up to its packet marked last, so what follows it is handled.
    void unknownFirmwareTakesTheAnswerByItsControlBytes_data()
    {
        QTest::addColumn<int>("packets");
        QTest::newRow("short answer") << 6;
        QTest::newRow("long answer") << 43;
    }
    void unknownFirmwareTakesTheAnswerByItsControlBytes()
    {
        QFETCH(int, packets);
        test::KostenFixture f;
        f.firmware = 0;
        QByteArray answer = shortAnswer() + padding(packets - 6);
        answer[0] = 3;                          // more packets follow
        answer[answer.size() - 4] = char(131); // the last one
        // Part of the answer is still on the line when the handler runs.
        f.device.arriveWhileBlocked(answer.mid(8) + kMarker);
        f.device.feed(answer.left(8));
        QTRY_VERIFY_WITH_TIMEOUT(f.readiness.bereit20, 2000);

        QVERIFY(f.gelesen.empty());
        QCOMPARE(f.unknown, 0);
        QCOMPARE(f.progress.maximum(), 0); // no bar for an answer that is not read
    }

    // An answer with no packet marked last within the longest length has
    // lost its framing: the input is emptied, so nothing of it is taken for
    // a message.
    void unknownFirmwareWithoutLastPacketEmptiesInput()
    {
        test::KostenFixture f;
        f.firmware = 0;
        QSignalSpy received(&f.receiver, &Receiver::received);
        f.device.arriveWhileBlocked(padding(20));
        f.device.arriveWhileBlocked(padding(17) + padding(5) + kMarker);
        QByteArray answer = shortAnswer();
        answer[0] = 3;
        f.device.feed(answer);
        QVERIFY(received.wait(2000));

        QVERIFY(f.gelesen.empty());
        QCOMPARE(f.device.bytesAvailable(), qint64(0));
        QVERIFY(!f.readiness.bereit20);
        QCOMPARE(f.unknown, 0);
    }

    void timeOutStoresNothing_data()
    {
        QTest::addColumn<int>("firmware");
        QTest::addColumn<int>("packets"); // continuation packets that arrive
        QTest::newRow("short answer cut after 2") << 200 << 2;
        QTest::newRow("long answer cut in its padding") << 193 << 20;
    }

    void timeOutStoresNothing()
    {
        QFETCH(int, firmware);
        QFETCH(int, packets);
        test::KostenFixture f;
        f.firmware = firmware;
        const QByteArray whole = shortAnswer() + padding(37);
        QSignalSpy dropped(&f.receiver, &Receiver::messageDropped);
        f.device.feed(whole.left(4 * (1 + packets)));
        QVERIFY(dropped.wait(3000));

        QVERIFY(f.gelesen.empty());
        QVERIFY(!f.progress.isOpen());
    }
};

QTEST_MAIN(TestKostenLesen)
#include "test_charges_read.moc"
