// The ISDN card listener: the messages it sends, the caller texts it makes
// of a CONNECT_IND, and how it works off what the card hands it.
#include "capi_listener.h"
#include "capi_messages.h"
#include "fake_capi_backend.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using tarvo::test::FakeCapiCard;

namespace {

// Each value is truncated to one char, so only 0 to 255 come through as given.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// Low byte first: le16(0x1234) gives 34 12.
QByteArray le16(int v)
{
    return bytes({v & 0xFF, (v >> 8) & 0xFF});
}

QByteArray le32(quint32 v)
{
    // The low 16 bits go first, so le32(kPlci) gives 01 02 01 00.
    return le16(int(v & 0xFFFF)) + le16(int(v >> 16));
}

// A message as the card hands it: header, then the parameters.
QByteArray message(int command, int subcommand, int number, const QByteArray& parameters, int applId = 7)
{
    return le16(8 + int(parameters.size())) + le16(applId) + bytes({command, subcommand}) + le16(number)
        + parameters;
}

// Its hex digits reappear unpadded in the sink's "anrufer 10201" lines.
constexpr quint32 kPlci = 0x00010201;
constexpr int kRetryMs = 50;

QByteArray connectInd(const QByteArray& structs, int number = 0x8001)
{
    // After the PLCI comes the 16-bit value that the "without its CIP value" row leaves out, then
    // the given structs.
    return message(0x02, 0x82, number, le32(kPlci) + le16(16) + structs);
}

// A called party number struct of the given length.
QByteArray called(int length)
{
    // One length byte followed by that many '7's, length + 1 bytes in all.
    return bytes({length}) + QByteArray(length, '7');
}

QByteArray calling(int type, int presentation, const QByteArray& digits)
{
    // The length byte counts the type and presentation bytes as well as the digits: "301234" gives
    // 8, type, presentation, then the six digits.
    return bytes({int(digits.size()) + 2, type, presentation}) + digits;
}

// The card's calls as the monitor would see them.
struct RecordingSink final : CapiCallSink {
    void alert_start() override { log << QStringLiteral("alert_start"); }
    void alert_stop() override { log << QStringLiteral("alert_stop"); }
    void callOffered(std::uint32_t plci, const QString& caller) override
    {
        log << QStringLiteral("anrufer %1 ").arg(plci, 0, 16) + caller;
    }
    void callEnded(std::uint32_t plci) override { log << QStringLiteral("ende %1").arg(plci, 0, 16); }
    void addEvent(const QString& line) override { log << QStringLiteral("event ") + line; }
    QStringList log;
};

// The listener is declared last because it is built from card and sink; it starts only in the
// constructor body, once all three exist.
struct Rig {
    Rig() { listener.start(); }
    FakeCapiCard card;
    RecordingSink sink;
    // The clock is fixed at 09:05:42, so every event line begins "09:05"; 1000 is the tick
    // interval the registration test reads back.
    CapiListener listener{sink, test::fakeCapiFactory(card), [] { return QTime(9, 5, 42); }, 1000, kRetryMs};
};

} // namespace

class TestCapi : public QObject {
    Q_OBJECT

private slots:
    void requestsAndResponsesByteForByte_data()
    {
        QTest::addColumn<QByteArray>("built");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("LISTEN_REQ") << capi::listenReq(0x0107)
                                    << bytes({26, 0, 7, 1, 0x05, 0x80, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                                              0, 0, 0, 0, 0, 0});
        QTest::newRow("ALERT_REQ") << capi::alertReq(0x0107, 0x04030201)
                                   << bytes({17, 0, 7, 1, 0x01, 0x80, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0, 0});
        QTest::newRow("DISCONNECT_RESP") << capi::disconnectResp(0x0107, 0x1234, 0x04030201)
                                         << bytes({12, 0, 7, 1, 0x04, 0x83, 0x34, 0x12, 1, 2, 3, 4});
        QTest::newRow("INFO_RESP") << capi::infoResp(0x0107, 0xBEEF, 0x44332211)
                                   << bytes({12, 0, 7, 1, 0x08, 0x83, 0xEF, 0xBE, 0x11, 0x22, 0x33, 0x44});
    }
    void requestsAndResponsesByteForByte()
    {
        QFETCH(QByteArray, built);
        QFETCH(QByteArray, expected);
        // Comparing the hex forms makes a failing row print both byte strings in readable form.
        QCOMPARE(built.toHex(' '), expected.toHex(' '));
    }

    void callerText_data()
    {
        QTest::addColumn<QByteArray>("structs");
        QTest::addColumn<QString>("expected");
        // The six zero bytes after the calling struct are ignored, and a 0 is put in front of
        // digits that do not already start with one: "5551234" becomes "05551234".
        QTest::newRow("digits get the trunk prefix")
            << called(4) + calling(0x21, 0x80, "5551234") + QByteArray(6, 0) << "05551234";
        QTest::newRow("digits starting with 0 stay") << called(4) + calling(0x21, 0x80, "0301234") << "0301234";
        QTest::newRow("hidden, ISDN plan") << called(4) + calling(0x01, 0x21, "") << "ISDN Hidden";
        QTest::newRow("hidden, unknown") << called(4) + calling(0x00, 0x20, "") << "Unbekannt";
        QTest::newRow("hidden, other code") << called(4) + calling(0x09, 0x20, "") << "HideCode  9";
        QTest::newRow("allowed, no digits") << called(4) + calling(0x21, 0x00, "") << "";
        QTest::newRow("not available") << called(4) + calling(0x01, 0x40, "") << "";
        // A calling struct of length zero gives "Error", unlike a struct that is present but
        // carries no digits.
        QTest::newRow("no calling party number") << called(4) + bytes({0}) << "Error";
        // The newline and carriage return are dropped before the 0 is added, leaving "0512".
        QTest::newRow("control characters left out") << called(4) + calling(0x21, 0x80, "5\n1\r2") << "0512";
        QTest::newRow("C1 codes and letters left out")
            << called(4) + calling(0x21, 0x80, bytes({'5', 0x85, '1', 0x9B, 'A', 0x80, '2', 0x9F, 0xA0, ' '})) << "0512";
        QTest::newRow("plus, star and hash kept") << called(4) + calling(0x21, 0x80, "+49*31#") << "+49*31#";
        // Only 106 parameter bytes are kept: 6 + 100.
        QTest::newRow("longer than 114 bytes, number within")
            << called(80) + calling(0x21, 0x80, "89012345") + QByteArray(60, '9') << "089012345";
        QTest::newRow("digits beyond the kept bytes are left off")
            << called(90) + calling(0x21, 0x80, "1234567890") << "0123456";
        // The calling struct would start at 6 + 100 = 106, the first byte that is no longer kept,
        // so there is no calling number.
        QTest::newRow("calling struct beyond the kept bytes") << called(99) + calling(0x21, 0x80, "123") << "Error";
        QTest::newRow("message ends inside the number")
            << called(4) + bytes({12, 0x21, 0x80}) + QByteArray("555") << "0555";
    }
    void callerText()
    {
        QFETCH(QByteArray, structs);
        QFETCH(QString, expected);
        Rig rig;
        rig.card.incoming << connectInd(structs);
        rig.listener.msg_capi();
        // One CONNECT_IND raises the alert, reports the caller under the PLCI, logs a timed event,
        // and is answered with an ALERT_REQ carrying the PLCI.
        QCOMPARE(rig.sink.log, QStringList({QStringLiteral("alert_start"), QStringLiteral("anrufer 10201 ") + expected,
                                            QStringLiteral("event 09:05 Anruf: ") + expected}));
        QCOMPARE(rig.card.put.last().toHex(' '), capi::alertReq(7, kPlci).toHex(' '));
    }

    // A tick works off every message waiting; confirmations are dropped; the
    // responses carry the indication's number and PLCI.
    void worksOffEveryWaitingMessageInOneTick()
    {
        Rig rig;
        // Starting puts exactly one LISTEN_REQ; it is cleared so only the answers to the messages
        // below are compared.
        QCOMPARE(rig.card.put, QList<QByteArray>({capi::listenReq(7)}));
        rig.card.put.clear();
        rig.card.incoming << message(0x05, 0x81, 1, le32(1) + le16(0)) // LISTEN_CONF
                          << connectInd(called(4) + calling(0x21, 0x80, "301234")) //
                          << message(0x01, 0x81, 0, le32(kPlci) + le16(0)) // ALERT_CONF
                          << message(0x02, 0x81, 3, le32(kPlci) + le16(0)) // CONNECT_CONF
                          << message(0x04, 0x82, 0x8002, le32(kPlci) + le16(0x3490)) // DISCONNECT_IND
                          << message(0x08, 0x82, 0x8003, le32(0x00000201) + le16(0x18) + bytes({0})); // INFO_IND
        rig.listener.msg_capi();
        // The confirmations leave no trace, the DISCONNECT_IND stops the alert and ends the call,
        // and the INFO_IND is answered but not reported.
        QCOMPARE(rig.sink.log, QStringList({"alert_start", "anrufer 10201 0301234", "event 09:05 Anruf: 0301234",
                                            "alert_stop", "ende 10201"}));
        // Each response carries the number and PLCI of the indication it answers: 0x8002 for the
        // disconnect, 0x8003 and 0x201 for the info.
        QCOMPARE(rig.card.put, QList<QByteArray>({capi::alertReq(7, kPlci), capi::disconnectResp(7, 0x8002, kPlci),
                                                  capi::infoResp(7, 0x8003, 0x201)}));
        QCOMPARE(rig.card.incoming.size(), 0);
        // Six messages take six gets, and a seventh get is needed to see that the queue is empty.
        QCOMPARE(rig.card.calls.count(QStringLiteral("get")), 7); // the last found the queue empty
    }

    // A burst of charging information ahead of a call: the caller is shown
    // long before the next tick, and the burst is worked off in portions
    // that leave the event loop its turns.
    void burstDoesNotHoldUpTheCallerBehindIt()
    {
        // Three full portions plus a remainder, so the CONNECT_IND sits behind more than three
        // turns' worth of messages.
        constexpr int kBurst = 3 * CapiListener::kMessagesPerTurn + 17;
        Rig rig;
        // With the tick pushed out to an hour, only the listener's own continuation turns can work
        // off the rest within the wait below.
        rig.listener.tim_CAPI().setInterval(3600 * 1000);
        rig.card.put.clear();
        for (int i = 0; i < kBurst; ++i)
            rig.card.incoming << message(0x08, 0x82, i & 0xFFFF, le32(0x201) + le16(0x18) + bytes({0}));
        rig.card.incoming << connectInd(called(4) + calling(0x21, 0x80, "301234"));
        rig.listener.msg_capi();
        // The first call handles exactly one portion, answering each INFO_IND, and has not yet
        // reached the caller.
        QCOMPARE(rig.card.put.size(), CapiListener::kMessagesPerTurn);
        QVERIFY(rig.sink.log.isEmpty());
        // QTRY spins the event loop, which is what gives the listener its further turns.
        QTRY_VERIFY_WITH_TIMEOUT(rig.sink.log.contains(QStringLiteral("event 09:05 Anruf: 0301234")), 20000);
        QCOMPARE(rig.card.incoming.size(), 0);
        QCOMPARE(rig.card.put.size(), kBurst + 1); // every INFO_RESP and the ALERT_REQ
        QCOMPARE(rig.card.put.last(), capi::alertReq(7, kPlci));
    }

    void malformedMessagesAreDropped_data()
    {
        QTest::addColumn<QByteArray>("received");
        // Five bytes, fewer than the 8-byte header.
        QTest::newRow("shorter than a header") << bytes({5, 0, 7, 0, 2});
        // The header claims 6 bytes, less than the header itself.
        QTest::newRow("length below a header") << connectInd(called(4)).replace(0, 2, le16(6));
        // The header claims 60 bytes, but the message built here has only 8 + 6 + 5 = 19.
        QTest::newRow("length beyond what arrived") << connectInd(called(4)).replace(0, 2, le16(60));
        // Each of these three lacks the parameter its command needs next: the PLCI is followed by
        // nothing, or the PLCI itself is cut short.
        QTest::newRow("CONNECT_IND without its CIP value") << message(0x02, 0x82, 1, le32(kPlci));
        QTest::newRow("DISCONNECT_IND without its PLCI") << message(0x04, 0x82, 1, le16(1));
        QTest::newRow("INFO_IND without its PLCI") << message(0x08, 0x82, 1, bytes({1}));
    }
    void malformedMessagesAreDropped()
    {
        QFETCH(QByteArray, received);
        Rig rig;
        rig.card.put.clear();
        rig.card.incoming << received;
        rig.listener.msg_capi();
        // A dropped message is neither reported nor answered, and it does not stop the listener.
        QCOMPARE(rig.sink.log, QStringList());
        QCOMPARE(rig.card.put, QList<QByteArray>());
        QVERIFY(rig.listener.isListening());
    }

    // What a library's fetch handed out: its result passes through, no
    // buffer is an empty queue, and a message is as long as its header says
    // however large the library's buffer is.
    void libraryFetchTakesTheHeadersLength()
    {
        // The header says 10 bytes although the buffer holds 12; the last two bytes must not end
        // up in the message.
        const std::uint8_t buffer[] = {10, 0, 1, 0, 0x82, 0x81, 7, 0, 0xAA, 0xBB, 0xCC, 0xDD};
        // The span starts out non-empty so that the call can be seen emptying it.
        std::span<const std::uint8_t> message{buffer, 2};
        // A failing result is returned unchanged and leaves no message.
        QCOMPARE(capi::takeFetched(0x1101, buffer, message), 0x1101u);
        QVERIFY(message.empty());
        // Success without a buffer counts as an empty queue.
        QCOMPARE(capi::takeFetched(capi::kOk, nullptr, message), capi::kQueueEmpty);
        QVERIFY(message.empty());
        QCOMPARE(capi::takeFetched(capi::kOk, buffer, message), capi::kOk);
        QCOMPARE(message.data(), buffer);
        QCOMPARE(message.size(), std::size_t{10});

        std::vector<std::uint8_t> put;
        // putCopy hands the put function a copy and returns its result; the write to copy[9] must
        // leave the caller's buffer untouched, as the last check shows.
        QCOMPARE(capi::putCopy(std::span<const std::uint8_t>(buffer, 10),
                               [&put](std::uint8_t* copy) {
                                   copy[9] = 0; // the library may write to it
                                   put.assign(copy, copy + 10);
                                   return 0x1108u;
                               }),
                 0x1108u);
        QCOMPARE(put.front(), std::uint8_t{10});
        QCOMPARE(buffer[9], std::uint8_t{0xBB});
    }

    void registration()
    {
        FakeCapiCard card;
        RecordingSink sink;
        CapiListener listener(sink, test::fakeCapiFactory(card), [] { return QTime(); }, 1000, kRetryMs);
        QSignalSpy lamp(&listener, &CapiListener::listeningChanged);
        // The factory is not used before start.
        QCOMPARE(card.made, 0); // nothing until start
        QVERIFY(listener.start());
        QVERIFY(listener.isListening());
        QVERIFY(listener.tim_CAPI().isActive());
        QCOMPARE(listener.tim_CAPI().interval(), 1000);
        // listeningChanged fires once on start.
        QCOMPARE(lamp.count(), 1);
        listener.stop();
        // Stopping releases the registration; the only put was the LISTEN_REQ from start.
        QCOMPARE(card.calls, QStringList({"register", "put", "release"}));
        QVERIFY(!listener.isListening());
        QVERIFY(!listener.tim_CAPI().isActive());
    }

    void failedRegistrationLeavesTheLampRed()
    {
        FakeCapiCard card;
        // Registration fails, so start returns false and keeps the result code; the later tick and
        // stop must not call the card again.
        card.registerResult = capi::kNotInstalled;
        RecordingSink sink;
        CapiListener listener(sink, test::fakeCapiFactory(card), [] { return QTime(); }, 1000, kRetryMs);
        QVERIFY(!listener.start());
        QCOMPARE(listener.capi_fehler(), capi::kNotInstalled);
        QVERIFY(!listener.isListening());
        QVERIFY(!listener.tim_CAPI().isActive());
        listener.msg_capi();
        listener.stop();
        QCOMPARE(card.calls, QStringList({"register"}));
    }

    // A card that went away is signed on again, quietly while it stays
    // away; its coming back is said once and its callers are shown again.
    void aVanishedCardIsSignedOnAgain_data()
    {
        QTest::addColumn<bool>("peerGone"); // else the CAPI no longer knows the registration
        QTest::newRow("peer gone") << true;
        QTest::newRow("registration unknown") << false;
    }
    void aVanishedCardIsSignedOnAgain()
    {
        QFETCH(bool, peerGone);
        Rig rig;
        QSignalSpy lost(&rig.listener, &CapiListener::cardLost);
        QSignalSpy back(&rig.listener, &CapiListener::cardBack);
        // The two ways a card vanishes: the fake reports a lost peer, or the empty-queue result
        // becomes an illegal application.
        if (peerGone)
            rig.card.lost = QStringLiteral("weg");
        else
            rig.card.emptyResult = capi::kIllegalApplication;
        // Every sign-on attempt fails until this is reset below.
        rig.card.registerResult = capi::kNotInstalled;
        rig.listener.msg_capi();
        QCOMPARE(lost.count(), 1);
        // The cardLost text carries the fake's reason in one case and the result code in the
        // other.
        QVERIFY2(lost.at(0).at(0).toString().contains(peerGone ? QStringLiteral("weg") : QStringLiteral("1101")),
                 qPrintable(lost.at(0).at(0).toString()));
        QVERIFY(!rig.listener.isListening());

        // Repeated failed sign-ons must neither say the loss again nor report the card back.
        QTRY_VERIFY_WITH_TIMEOUT(rig.card.calls.count(QStringLiteral("register")) >= 4, 20000);
        QCOMPARE(lost.count(), 1);
        QCOMPARE(back.count(), 0);
        QVERIFY(!rig.listener.isListening());

        // The card is restored; put is cleared so only the LISTEN_REQ of the new sign-on is seen.
        rig.card.lost.clear();
        rig.card.emptyResult = capi::kQueueEmpty;
        rig.card.registerResult = capi::kOk;
        rig.card.put.clear();
        // The next retry succeeds: cardBack fires once, the listener listens again and its tick
        // runs.
        QVERIFY(back.wait(20000));
        QVERIFY(rig.listener.isListening());
        QVERIFY(rig.listener.tim_CAPI().isActive());
        QCOMPARE(rig.card.put, QList<QByteArray>({capi::listenReq(7)}));
        rig.card.incoming << connectInd(called(4) + calling(0x21, 0x80, "301234"));
        rig.listener.msg_capi();
        // Callers on the restored card are reported as before.
        QVERIFY(rig.sink.log.contains(QStringLiteral("event 09:05 Anruf: 0301234")));
        QCOMPARE(lost.count(), 1);
        QCOMPARE(back.count(), 1);
    }

    void aCardThatIsGoneIsSaidOnceAndNoLongerAsked()
    {
        Rig rig;
        QSignalSpy lost(&rig.listener, &CapiListener::cardLost);
        rig.card.lost = QStringLiteral("weg");
        rig.listener.msg_capi();
        // A second tick after the loss adds no further cardLost signal.
        rig.listener.msg_capi();
        QCOMPARE(lost.count(), 1);
        QCOMPARE(lost.at(0).at(0).toString(), QStringLiteral("weg"));
        QVERIFY(!rig.listener.isListening());
        QVERIFY(!rig.listener.tim_CAPI().isActive());
        rig.card.calls.clear();
        rig.listener.stop();
        // Once the card is gone, stop has no registration left to release, so the card is not
        // called.
        QCOMPARE(rig.card.calls, QStringList()); // nothing left to release
    }
};

// A GUI-less application still provides the event loop that the timers, the spies' waits and QTRY
// need.
QTEST_GUILESS_MAIN(TestCapi)
#include "test_capi.moc"
