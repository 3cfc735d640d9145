// Framing and dispatch of what the PBX sends.
#include "befehle.h"
#include "fake_serial_device.h"
#include "link.h"
#include "message_packets.h"
#include "prompts.h"
#include "receiver.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <optional>

using namespace tarvo;
using tarvo::test::bytes;

namespace {

struct Fixture {
    test::FakeSerialDevice device;
    Readiness readiness;
    Timings timings;
    Receiver receiver{device, readiness, timings};
    std::vector<Bytes8> diag;     // every diagnostic message handled, in order
    int unknown = 0;

    Fixture()
    {
        device.open(QStringLiteral("fake"));
        for (DiagEvent e : {DiagEvent::Matrix, DiagEvent::Ruf, DiagEvent::Schleife})
            receiver.setHandler(e, [this](const Bytes8& b) { diag.push_back(b); });
        QObject::connect(&receiver, &Receiver::unknownMessage, [this] { ++unknown; });
    }
};

// A diagnostic message with a running number in its parameter byte.
QByteArray diagMessage(int code, int terminal, int value)
{
    return bytes({16, 221, code, terminal, 129, terminal, value, 0});
}

} // namespace

class TestReceiver : public QObject {
    Q_OBJECT

private slots:
    void partialPacketWaitsForItsLastByte()
    {
        Fixture f;
        // A slow adapter: the last byte comes well after the others, yet
        // within the gap that marks noise.
        f.timings.partialPacketGapMs = 1000;
        f.device.feed(bytes({129, 18, 0}));
        QTest::qWait(120);
        QVERIFY(!f.readiness.bereit20);
        QCOMPARE(f.device.bytesAvailable(), qint64(3));
        f.device.feed(bytes({0}));
        QTRY_VERIFY_WITH_TIMEOUT(f.readiness.bereit20, 1000);
        QCOMPARE(f.device.bytesAvailable(), qint64(0));
    }

    // Line noise costs at most the messages it hits: once a partial packet
    // has had no further byte for the gap, the framing starts afresh.
    void strayBytesCostOnlyTheMessageTheyHit_data()
    {
        QTest::addColumn<QByteArray>("noise");
        QTest::newRow("one byte") << bytes({0x55});
        QTest::newRow("two bytes") << bytes({0x55, 0xAA});
        QTest::newRow("three bytes") << bytes({3, 221, 2});
    }

    void strayBytesCostOnlyTheMessageTheyHit()
    {
        QFETCH(QByteArray, noise);
        Fixture f;
        QSignalSpy dropped(&f.receiver, &Receiver::messageDropped);
        f.device.feed(noise);
        f.device.feed(diagMessage(4, 1, 1)); // read shifted: lost
        QTRY_VERIFY_WITH_TIMEOUT(dropped.size() == 1, 2000);
        QCOMPARE(f.device.bytesAvailable(), qint64(0));
        f.diag.clear();
        f.device.feed(diagMessage(4, 2, 1) + diagMessage(3, 5, 0));
        QTRY_COMPARE_WITH_TIMEOUT(f.diag.size(), std::size_t(2), 2000);
        QCOMPARE(f.diag[0], (Bytes8{16, 221, 4, 2, 129, 2, 1, 0}));
        QCOMPARE(f.diag[1], (Bytes8{16, 221, 3, 5, 129, 5, 0, 0}));
    }

    // Noise on a busy line: the messages 10 ms apart after it are read
    // shifted, but the first pause longer than the gap ends that, though
    // the line is never quiet for long.
    void noiseShiftsTheFramingOnlyUntilAPause_data()
    {
        QTest::addColumn<QByteArray>("noise");
        QTest::newRow("one byte") << bytes({0x55});
        QTest::newRow("two bytes") << bytes({0x55, 0xAA});
        QTest::newRow("three bytes") << bytes({3, 221, 2});
    }

    void noiseShiftsTheFramingOnlyUntilAPause()
    {
        QFETCH(QByteArray, noise);
        Fixture f;
        constexpr int kTickMs = 10;
        constexpr int kMessages = 5;
        // One entry a tick: noise with the first message of a burst, the
        // rest of it, three gaps' worth of silence, then a second burst.
        std::vector<QByteArray> line{noise + diagMessage(4, 1, 0)};
        for (int i = 1; i < kMessages; ++i)
            line.push_back(diagMessage(4, 1, i));
        line.resize(line.size() + std::size_t(3 * f.timings.partialPacketGapMs / kTickMs));
        std::vector<Bytes8> second;
        for (int i = 0; i < kMessages; ++i) {
            line.push_back(diagMessage(4, 2, i));
            second.push_back(Bytes8{16, 221, 4, 2, 129, 2, std::uint8_t(i), 0});
        }
        std::size_t next = 0;
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        connect(&ticks, &QTimer::timeout, this, [&] {
            if (next < line.size() && !line[next].isEmpty())
                f.device.feed(line[next]);
            ++next;
        });
        ticks.start(kTickMs);
        QTRY_VERIFY_WITH_TIMEOUT(next >= line.size() && f.diag.size() >= second.size()
                                     && std::equal(second.begin(), second.end(), f.diag.end() - kMessages),
                                 5000);
    }

    void readinessAnswerLightsTheQueryItBelongsTo_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<bool>("bereit");
        QTest::addColumn<bool>("bereit20");
        QTest::newRow("answer to the new query") << bytes({129, 18, 7, 9}) << false << false << true;
        QTest::newRow("answer to the old query") << bytes({129, 18, 0, 0}) << true << true << false;
        QTest::newRow("control byte not 129") << bytes({3, 18, 0, 0}) << false << false << false;
    }

    void readinessAnswerLightsTheQueryItBelongsTo()
    {
        QFETCH(QByteArray, packet);
        QFETCH(bool, alt);
        QFETCH(bool, bereit);
        QFETCH(bool, bereit20);
        Fixture f;
        f.readiness.bereit_abfrage_alt = alt;
        QSignalSpy received(&f.receiver, &Receiver::received);
        f.device.feed(packet);
        QVERIFY(received.wait(1000));
        QCOMPARE(f.readiness.bereit, bereit);
        QCOMPARE(f.readiness.bereit20, bereit20);
        QCOMPARE(f.unknown, 0);
    }

    // Two messages in one event: one receive handles the first, and the
    // second follows without waiting for unrelated traffic.
    void secondBufferedMessageIsHandledWithoutNewTraffic()
    {
        Fixture f;
        f.device.feed(diagMessage(4, 1, 1) + diagMessage(3, 2, 1));
        QTRY_COMPARE_WITH_TIMEOUT(f.diag.size(), std::size_t(2), 1000);
        QCOMPARE(f.diag[0][2], std::uint8_t(4));
        QCOMPARE(f.diag[1][2], std::uint8_t(3));
    }

    // The second packet of a diagnostic message comes while the receiver
    // blocks on the port; the handler sees all eight bytes.
    void diagnosticMessageCompletedWhileBlocked()
    {
        Fixture f;
        f.device.arriveWhileBlocked(bytes({129, 4, 1, 0}));
        f.device.feed(bytes({16, 221, 2, 3}));
        QTRY_COMPARE_WITH_TIMEOUT(f.diag.size(), std::size_t(1), 1000);
        QCOMPARE(f.diag[0], (Bytes8{16, 221, 2, 3, 129, 4, 1, 0}));
    }

    void stalledSecondPacketIsDropped()
    {
        Fixture f;
        QSignalSpy dropped(&f.receiver, &Receiver::messageDropped);
        f.device.feed(bytes({16, 221, 2, 3, 129}));
        QVERIFY(dropped.wait(2000));
        QVERIFY(f.diag.empty());
        QCOMPARE(f.device.bytesAvailable(), qint64(0));
        // The link recovers for the next message.
        f.device.feed(diagMessage(4, 0, 1));
        QTRY_COMPARE_WITH_TIMEOUT(f.diag.size(), std::size_t(1), 1000);
    }

    void unknownTypesAndEvents_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<int>("unknown");
        QTest::newRow("unknown type") << bytes({129, 99, 0, 0}) << 1;
        QTest::newRow("diagnostic event 8") << diagMessage(8, 1, 5) << 1;
        QTest::newRow("diagnostic event 0") << diagMessage(0, 1, 5) << 1;
        QTest::newRow("PBX error report") << bytes({130, 19, 4, 0}) << 0;
        QTest::newRow("charges write acknowledged (17)") << bytes({129, 17, 0, 0}) << 0;
        QTest::newRow("message 25") << bytes({129, 25, 0, 0}) << 0;
        QTest::newRow("known event without listener") << diagMessage(7, 0, 1) << 0;
    }

    void unknownTypesAndEvents()
    {
        QFETCH(QByteArray, message);
        QFETCH(int, unknown);
        Fixture f;
        QSignalSpy received(&f.receiver, &Receiver::received);
        f.device.feed(message);
        QVERIFY(received.wait(1000));
        QCOMPARE(f.unknown, unknown);
        QCOMPARE(f.device.bytesAvailable(), qint64(0));
    }

    // Type 204 with 8, 7 is the day/night answer and takes one continuation
    // packet; with 8, 5 it takes none, so the next packet is a message of its own.
    void dayNightAnswerTakesOneContinuation_data()
    {
        QTest::addColumn<int>("byte3");
        QTest::addColumn<int>("continuations");
        QTest::addColumn<int>("unknownAfter");
        QTest::newRow("8, 7") << 7 << 1 << 0;
        QTest::newRow("8, 5") << 5 << 0 << 1;
    }

    void dayNightAnswerTakesOneContinuation()
    {
        QFETCH(int, byte3);
        QFETCH(int, continuations);
        QFETCH(int, unknownAfter);
        Fixture f;
        std::vector<Packet> read;
        f.receiver.setHandler(Answer::DayNight, [&](const Packet&, PacketReader& more) {
            Packet p;
            if (more.next(p))
                read.push_back(p);
        });
        // The packet after the answer has an unknown type, so it counts when
        // it is taken for a message of its own.
        f.device.feed(bytes({3, 204, 8, byte3, 129, 77, 0, 0}));
        QTest::qWait(300);
        QCOMPARE(int(read.size()), continuations);
        if (continuations)
            QCOMPARE(read[0], (Packet{129, 77, 0, 0}));
        QCOMPARE(f.unknown, unknownAfter);
    }

    // A message whose length the program cannot know is taken up to its
    // packet marked last, so the message behind it is handled; one running
    // past the longest length has lost its framing, and the input is dropped
    // rather than read as messages.
    void messageSkippedToItsLastPacket_data()
    {
        QTest::addColumn<int>("packets");
        QTest::addColumn<bool>("nextHandled");
        QTest::newRow("one packet") << 1 << true;
        QTest::newRow("the longest") << 43 << true;
        QTest::newRow("one packet longer") << 44 << false;
    }

    void messageSkippedToItsLastPacket()
    {
        QFETCH(int, packets);
        QFETCH(bool, nextHandled);
        constexpr int kLongest = 43;
        Fixture f;
        f.receiver.setHandler(Answer::Charges, [](const Packet& first, PacketReader& reader) {
            skipToLastPacket(first, reader, kLongest);
        });
        // Type 77 is unknown: a packet taken for a message of its own counts.
        QByteArray message;
        for (int i = 0; i < packets; ++i)
            message += bytes({i == packets - 1 ? 131 : 3, i == 0 ? 21 : 77, 77, 77});
        f.device.feed(message + diagMessage(4, 1, 1));

        QTRY_VERIFY_WITH_TIMEOUT(f.device.input.isEmpty(), 2000);
        QTest::qWait(3 * f.timings.quietLineMs);
        QCOMPARE(f.diag.size(), std::size_t(nextHandled ? 1 : 0));
        QCOMPARE(f.unknown, 0);
    }

    void answerWithoutItsContinuationIsDropped()
    {
        Fixture f;
        bool sawTimeout = false;
        f.receiver.setHandler(Answer::DayNight, [&](const Packet&, PacketReader& more) {
            Packet p;
            sawTimeout = !more.next(p);
        });
        QSignalSpy dropped(&f.receiver, &Receiver::messageDropped);
        f.device.feed(bytes({3, 204, 8, 7, 129}));
        QVERIFY(dropped.wait(2000));
        QVERIFY(sawTimeout);
        QCOMPARE(f.device.bytesAvailable(), qint64(0));
    }

    // A PBX sending at the line's full rate while handlers sometimes wait (as
    // the end of a call does): every message is handled, in order, and
    // receives do not nest without bound.
    void burstIsHandledInOrderWithBoundedNesting()
    {
        Fixture f;
        f.receiver.setHandler(DiagEvent::Schleife, [&](const Bytes8& b) {
            f.diag.push_back(b);
            if (b[6] % 10 == 0)
                wait_ms(100); // a handler that sends and waits for an answer
        });
        constexpr int kMessages = 120;
        int sent = 0;
        QTimer feeder;
        feeder.setTimerType(Qt::PreciseTimer);
        connect(&feeder, &QTimer::timeout, this, [&] {
            if (sent < kMessages)
                f.device.feed(diagMessage(4, 1, sent++));
        });
        feeder.start(8); // one 8-byte message every 8 ms is 9600 baud
        QTRY_COMPARE_WITH_TIMEOUT(f.diag.size(), std::size_t(kMessages), 20000);
        for (int i = 0; i < kMessages; ++i)
            QCOMPARE(int(f.diag[std::size_t(i)][6]), i);
        QVERIFY2(f.receiver.maxDepthSeen() <= 4, qPrintable(QString::number(f.receiver.maxDepthSeen())));
    }

    // A query sent from a timer while a receive sits in its first-packet
    // wait: the answer arrives in the query's own wait and must be read there,
    // not after the query has given up on it.
    void answerArrivesWhileAnotherReceiveWaits_data()
    {
        QTest::addColumn<int>("query"); // 0: charges, 1: day/night
        QTest::addColumn<QByteArray>("lastQueryPacket");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("charge counters") << 0 << bytes({129, 6, 0, 0}) << bytes({129, 21, 0, 0});
        QTest::newRow("day/night") << 1 << bytes({129, 255, 0, 0}) << bytes({3, 204, 8, 7, 129, 1, 0, 0});
    }

    void answerArrivesWhileAnotherReceiveWaits()
    {
        QFETCH(int, query);
        QFETCH(QByteArray, lastQueryPacket);
        QFETCH(QByteArray, answer);
        Fixture f;
        ScriptedPrompts prompts;
        Link link(f.device, prompts, f.timings);
        Befehle befehle(link, f.timings, [] { return 200; });
        bool handled = false;
        const auto take = [&](const Packet&, PacketReader& more) {
            Packet p;
            handled = answer.size() == 4 || more.next(p);
        };
        f.receiver.setHandler(Answer::Charges, take);
        f.receiver.setHandler(Answer::DayNight, take);
        f.device.onWrite = [&](const QByteArray& written) {
            if (written == lastQueryPacket)
                QTimer::singleShot(5, [&] { f.device.feed(answer); });
        };
        std::optional<bool> handledInsideQuery;
        f.device.feed(diagMessage(4, 1, 1));
        QTimer::singleShot(10, [&] {
            if (query == 0)
                befehle.lies_kosten();
            else
                befehle.lies_tagnacht();
            handledInsideQuery = handled;
        });
        QTRY_VERIFY_WITH_TIMEOUT(handledInsideQuery.has_value(), 2000);
        QVERIFY(*handledInsideQuery);
        QTRY_COMPARE_WITH_TIMEOUT(f.diag.size(), std::size_t(1), 1000);
        QCOMPARE(f.unknown, 0);
    }
};

QTEST_GUILESS_MAIN(TestReceiver)
#include "test_receiver.moc"
